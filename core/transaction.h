// All-or-nothing writes: every change to the data files is staged in memory, written
// as one redo journal of absolute writes, made durable, applied, and then forgotten.
//
// A transaction's life:
//   1. Inside it, DataFile::Write/Append/Truncate/Remove only stage. DataFile::Read and
//      Count see the staged state, so an operation reads back what it wrote (an append
//      after an append, a save that reads its own records).
//   2. Commit writes INVENTRY.TMP in one call (what was done, then per file: where it
//      was cut, its final length and its changed byte runs, then per removed file its
//      name; a checksum over all of it), syncs it, renames it to INVENTRY.JNL and syncs
//      the directory. From that moment the operation has happened.
//   3. It then applies the runs (one write call per run of consecutive bytes), syncs
//      each touched file once, removes files, syncs the directory and deletes the journal.
//   4. Start-up (Journal::Recover) replays an INVENTRY.JNL that a crash left behind, and
//      deletes an INVENTRY.TMP, which never committed. Replaying is idempotent: every
//      entry is absolute. A journal that fails its checksum is a FatalError, and the
//      files stay as they are.
// A transaction that is destroyed without Commit (a failure unwinding) drops what it
// staged: nothing reached the data files. A failure during the apply is fatal; the next
// start finishes the operation from the journal.
//
// Transactions nest: an inner one (a re-sort inside a save) joins the outer one, its
// Commit does nothing, and everything is written at the outer Commit. A write made with
// no transaction open is a transaction of its own.
//
// Usage (the operation's name is what the user is told if a crash interrupts it):
//
//   void ZeroOutStore(Program& p, int line) {
//     Transaction t(p.journal, "zero-out of a store");
//     for (int m = 1; m <= items; ++m) p.files.storeStock.Write(StoreRecordNumber(m, line), zeroed);
//     p.files.storeInfo.Write(line, newMonth);
//     DataFile::Remove(p.journal, StoreMovementFileName(abbreviation), true);
//     t.Commit();                 // only now may the screen say it is done
//   }
//
// A write made while the user waits between records, like each count of the count
// merge, opens no transaction: it is one of its own, and every count typed is on disk
// before the next is asked.
//
// Files other than the seven of Program take the journal too, so that their writes and
// deletions are part of the transaction:
//   DataFile f(p.journal, StoreMovementFileName(abbreviation), MovementRecord::Length);
// DataFile(dir, name, length) and DataFile::Remove(dir, ...) bypass the journal: they are
// for tools and test fixtures only.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/storage.h"

// The staged state of one file inside a transaction.
struct StagedFile {
  off_t base = 0;                              // the file's length when the transaction first touched it
  off_t cut = -1;                              // the shortest length it was cut to, or -1
  off_t length = 0;                            // its length now
  std::map<off_t, std::vector<uint8_t>> runs;  // changed bytes, runs that never touch

  void Write(off_t at, const uint8_t* bytes, size_t n);
  void Truncate(off_t to);
  // The bytes below this come from the file itself unless a run covers them.
  off_t FileBytes() const { return cut >= 0 && cut < base ? cut : base; }
  // Fills `out` with bytes [at, at + n): file bytes (read by `fromFile`), then runs,
  // zero bytes at and beyond `length`.
  template <class ReadFile>
  void Read(off_t at, uint8_t* out, size_t n, ReadFile fromFile) const;
};

class Journal {
 public:
  static constexpr const char* FileName = "INVENTRY.JNL";
  static constexpr const char* PendingName = "INVENTRY.TMP";

  Journal(Storage& storage, std::string dir) : storage_(storage), dir_(std::move(dir)) {}
  Storage& storage() const { return storage_; }
  const std::string& dir() const { return dir_; }

  // Start-up, before any data file is opened: finishes an operation a previous run
  // committed and did not finish, forgets one it did not commit. Returns the line that
  // tells the user what was completed, or "" when there was nothing to do.
  std::string Recover();

  // For DataFile: the open transaction's state of a file, or null.
  bool Active() const { return depth_ > 0; }
  // Changes whenever a staged file's state may have moved or gone, so that a DataFile
  // may keep the pointer Staged gave it until then (a close-out stages 60,000 appends).
  unsigned long Generation() const { return generation_; }
  StagedFile* Staged(const std::string& name);
  // Starts staging a file whose length is now `length`.
  StagedFile& Stage(const std::string& name, off_t length);
  void StageRemove(const std::string& name);

 private:
  friend class Transaction;
  void Begin(const std::string& what);
  void End(bool commit);
  std::vector<uint8_t> Encode() const;
  void Apply(const std::vector<std::string>& order, bool removesDir);
  [[noreturn]] void Fail(const std::string& name) const;
  struct ResetOnExit {
    Journal& j;
    ~ResetOnExit();
  };

  Storage& storage_;
  std::string dir_;
  int depth_ = 0;
  unsigned long generation_ = 0;
  std::string what_;
  std::map<std::string, StagedFile> files_;
  std::vector<std::string> order_;    // staged files in the order first touched
  std::vector<std::string> removed_;  // files to delete, in order
};

class Transaction {
 public:
  Transaction(Journal& journal, const std::string& what);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  // Makes the staged writes durable and applies them. After it returns they are on disk.
  void Commit();

 private:
  Journal& journal_;
  bool done_ = false;
};

template <class ReadFile>
void StagedFile::Read(off_t at, uint8_t* out, size_t n, ReadFile fromFile) const {
  std::fill(out, out + n, uint8_t{0});
  off_t end = at + static_cast<off_t>(n);
  off_t fileEnd = std::min(FileBytes(), length);
  if (at < fileEnd) fromFile(at, out, static_cast<size_t>(std::min(end, fileEnd) - at));
  auto it = runs.upper_bound(at);
  if (it != runs.begin()) --it;
  for (; it != runs.end() && it->first < end; ++it) {
    off_t from = std::max(at, it->first);
    off_t to = std::min(end, it->first + static_cast<off_t>(it->second.size()));
    if (from < to)
      std::copy(it->second.begin() + (from - it->first), it->second.begin() + (to - it->first),
                out + (from - at));
  }
  if (end > length && length > at) std::fill(out + (length - at), out + n, uint8_t{0});
  if (length <= at) std::fill(out, out + n, uint8_t{0});
}
