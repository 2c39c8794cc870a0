// All-or-nothing writes through a write-ahead journal: every change to the data files is
// staged in memory, appended to INVENTRY.JNL as one frame of absolute writes, made
// durable with one sync, and only then written to the data files, which are synced at
// the next checkpoint.
//
// A transaction's life:
//   1. Inside it, DataFile::Write/Append/Truncate/Remove only stage. DataFile::Read and
//      Count see the staged state, so an operation reads back what it wrote (an append
//      after an append, a save that reads its own records).
//   2. Commit appends one frame to the journal, which stays open until the checkpoint (what
//      was done, then per file: where it was cut, its final length and its changed byte
//      runs, then per removed file its name; a checksum over all of it and a commit
//      mark) and syncs the journal once. From that moment the operation has happened.
//   3. It then writes the runs to the data files (one call per run, near runs in one)
//      and removes files, with no sync: the journal holds them until the checkpoint.
//   4. A checkpoint syncs every data file written since the last one, then deletes the
//      journal; the next commit creates it again. It runs when the journal grows past
//      CheckpointBytes, around a commit that copies records from another file (a
//      close-out), before a backup, between month-end steps, and at Close: after every
//      clean end the data files are whole and current, and no journal is left beside them.
//   5. Start-up (Journal::Recover) replays every committed frame after the last
//      checkpoint, in order, and ignores a torn last frame that never committed.
//      Replaying is idempotent: every entry is absolute. A journal that fails its checks
//      is a FatalError, and the files stay as they are: every frame is checked before
//      the first is applied.
// A transaction that is destroyed without Commit (a failure unwinding) drops what it
// staged: nothing reached the data files. A failure after the journal sync is fatal; the
// next start finishes the operation from the journal.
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
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/folder_lock.h"
#include "core/storage.h"

// The user gave up waiting for another terminal's operation: nothing was staged or
// written, and the screen goes on where it was.
struct GaveUpWaiting : std::runtime_error {
  GaveUpWaiting() : std::runtime_error("gave up waiting for another terminal") {}
};

// The staged state of one file inside a transaction.
struct StagedFile {
  off_t base = 0;                              // the file's length when the transaction first touched it
  off_t cut = -1;                              // the shortest length it was cut to, or -1
  off_t length = 0;                            // its length now
  std::map<off_t, std::vector<uint8_t>> runs;  // changed bytes, runs that never touch
  // Records appended as copies of another file's records: the journal names them by
  // their record numbers in that file instead of holding their bytes a second time.
  // The bytes are in `runs` as well, for reads and for the apply.
  std::string copySource;
  off_t copyAt = -1;
  size_t copyRecordLength = 0;
  std::vector<uint32_t> copyRecords;  // from 0

  // True when the copies are all this file's change, so the journal may hold only them.
  bool CopiesOnly() const;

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
  // Left by older runs, which staged their journal under this name: never committed.
  static constexpr const char* PendingName = "INVENTRY.TMP";
  // A checkpoint follows the commit that takes the journal past this.
  static constexpr off_t CheckpointBytes = off_t{4} << 20;

  Journal(Storage& storage, std::string dir) : storage_(storage), dir_(std::move(dir)) {}
  // A best-effort Close: never after a failure that left committed changes unwritten.
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;
  Storage& storage() const { return storage_; }
  const std::string& dir() const { return dir_; }

  // Start-up, before any data file is opened: finishes the operations a previous run
  // committed and did not checkpoint, forgets a frame it did not commit, and deletes the
  // journal. Returns the line that tells the user
  // what was completed, or "" when there was nothing to do.
  std::string Recover();
  // Syncs the data files written since the last checkpoint and deletes the journal; the
  // next commit creates it again.
  void Checkpoint();
  // A checkpoint, and the deletion made durable: the clean end of a run.
  void Close();

  // The most bytes a data file of this name may hold; a journal entry beyond it is
  // damage. Unset, every file may hold 32767 records of the longest record.
  void LimitFiles(std::function<off_t(const std::string&)> limit) { limit_ = std::move(limit); }
  // The file whose permission bits the journal takes when it is created.
  void TakeModeFrom(std::string name) { modeFrom_ = std::move(name); }

  // True when dir holds a journal with committed changes that no checkpoint has written.
  static bool HoldsChanges(const std::string& dir);

  // Several copies on one folder. With locks, every commit and checkpoint happens in a
  // write turn, the journal is shared (appended where the last copy's commit ended), and
  // the lock file's counter says when another copy has committed. Unset, this copy has the
  // folder to itself, as before.
  void Share(FolderLocks* locks) { locks_ = locks; }
  FolderLocks* locks() const { return locks_; }
  // Called with the holder's "process N" about every tenth of a second while another copy
  // holds the write lock; false gives up (GaveUpWaiting is thrown). Unset, it waits.
  // `waited` is called once when a wait ends with the lock taken.
  void WaitWith(std::function<bool(const std::string&)> wait, std::function<void()> waited) {
    wait_ = std::move(wait);
    waited_ = std::move(waited);
  }
  // Called when another copy's commit is seen, before anything is read for an operation:
  // the tables built from the files are stale.
  void OnMoved(std::function<void()> moved) { moved_ = std::move(moved); }
  // A write turn: the write lock for one operation. Nests; a commit outside one takes one.
  void BeginTurn();
  void EndTurn();
  // For readers between operations: calls the OnMoved hook when another copy committed
  // since this one last looked, and finishes a commit whose writer died before its writes
  // were done. Only with locks.
  void CatchUp();
  // After start-up recovery, alone: the lock file's header for the run.
  void StartShared();
  // A start beside the copies `locks` has joined (FolderLocks::Join said whether alone):
  // alone, the journal is recovered as a start does and others may join after; otherwise
  // only a commit whose copy died half-way is finished. Returns the recovery line.
  std::string JoinCopies(FolderLocks& locks, bool alone);
  // Whether the commits the last OnMoved call reported created or removed a file: only
  // then may a data file that is open have lost its name.
  bool NamesMoved() const { return namesMoved_; }
  // Whether those commits may have changed the file `name` (a posting leaves the index
  // as it was): false only when none did.
  bool Changed(const std::string& name) const;
  // A copy that never writes (--read-only; its data files refuse writes): its end leaves
  // the journal to the copies that write. It still takes a turn to hold the files still
  // (a backup) and finishes a commit whose copy died.
  void NeverWrites() { neverWrites_ = true; }

  // For DataFile: a data file's length as this copy last knew it, without asking the file.
  // Known only in a write turn beside other copies: then no other copy writes, and every
  // commit of theirs since this copy last looked has been seen (the lengths went with it),
  // so a length this copy read or its own commits left still holds. Open and Close of a
  // data file forget its length.
  bool KnownLength(const std::string& name, off_t& length) const;
  void NoteLength(const std::string& name, off_t length);
  void ForgetLength(const std::string& name) { lengths_.erase(name); }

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
  // Writes the staged state to the data files. With syncFirst the written files are
  // synced before any file is removed: a frame of copies needs its source until then.
  // Writes what is staged; with `skipWhatIsThere` (the replay) a run whose bytes the file
  // already holds is not written again. Returns whether any file changed.
  bool Apply(bool syncFirst, bool skipWhatIsThere = false);
  // The descriptor this journal keeps for a data file, opened (or created) on first use.
  int FileFd(const std::string& name);
  void Forget(const std::string& name);
  void OpenJournal();
  void CloseFds();
  // Another copy's commits were seen: the descriptors may name files it removed, and the
  // journal ends where its last commit did.
  void Moved(const FolderHeader& header);
  // A commit that was cut short after its frame reached the journal, by a copy that is
  // gone: finished from the journal, as at start-up.
  void FinishForeign();
  void WriteHeader(bool applying);
  // A checkpoint after other copies wrote: every file of the folder, since which ones
  // they wrote is in their memory, not this one's.
  void SyncFolderFiles();
  off_t Limit(const std::string& name) const;
  [[noreturn]] void Fail(const std::string& name);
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

  int fd_ = -1;               // the journal, while open
  off_t end_ = 0;             // the committed frames' bytes
  bool tailUnknown_ = false;  // a failed append may have left bytes after end_
  // A failure after a commit left the data files short of the journal: only a replay
  // may empty it now.
  bool broken_ = false;
  // The data files' lengths as KnownLength gives them.
  std::map<std::string, off_t> lengths_;
  std::map<std::string, int> fds_;
  std::set<std::string> unsynced_;  // written since the last checkpoint
  bool namesChanged_ = false;       // files created or removed since then
  bool closedSince_ = false;        // a journal was deleted and no folder sync followed
  std::function<off_t(const std::string&)> limit_;
  std::string modeFrom_;
  off_t allocated_ = 0;  // the journal's bytes, zero after end_: a commit inside them
                         // does not change the file's length, which a sync then skips
  FolderLocks* locks_ = nullptr;
  std::function<bool(const std::string&)> wait_;
  std::function<void()> waited_;
  std::function<void()> moved_;
  int turns_ = 0;
  uint64_t seen_ = 0;     // the counter as this copy last knew it
  bool foreign_ = false;  // other copies wrote since the last checkpoint
  bool neverWrites_ = false;
  uint64_t seenNames_ = 0;  // the header's names counter as this copy last knew it
  // The header's slots as this copy last knew them, and the counter before the commits
  // the last OnMoved call reported.
  std::array<uint64_t, FolderHeader::Slots> changed_{};
  uint64_t movedSince_ = 0;
  bool namesMoved_ = true;
  bool renamed_ = false;  // the commit being applied created or removed a file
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
