// The locks that let several copies of the program share one data folder, in the manner
// of SQLite's shared / reserved / pending / exclusive protocol: byte ranges of
// INVENTRY.LCK, taken as open-file-description locks (fcntl F_OFD_*), which two copies in
// one process hold apart as well and which closing another descriptor of the file does not
// drop. The kernel drops them all when a process ends, however it ends.
//
// INVENTRY.LCK, little-endian:
//
//   offset  width  field
//   0       128    who holds the write lock: "process N since DATE TIME", then spaces and
//                  a line end (older copies of the program read this text)
//   128     8      magic "INVLCK01"
//   136     8      the commit counter: moves with every commit and checkpoint
//   144     8      the bytes of INVENTRY.JNL that are committed and written to the data
//                  files (0 when there is no journal)
//   152     1      1 from before a commit is appended until its writes are done: seen
//                  with no writer alive, a copy was cut short and the journal finishes it
//   153     8      moves with every commit that created or removed a file: only then
//                  may a copy's open files have lost their names
//   161     256    32 slots of 8: in slot FolderHeader::SlotOf(name), the counter of the
//                  last commit that changed a file of that name: a copy that sees the
//                  counter move reads again only what may have changed
//
// The header is never synced: it describes the copies that are running. After the last
// one ends (or the machine stops) the first copy to start is alone and recovers from the
// journal itself.
//
// Lock bytes (far past the data, so that no read of the header ever meets one):
//   Running  every copy holds it shared for its whole run; a copy that takes it exclusive
//            is the only one (start-up recovery, the checkpoint at its end)
//   Writer   exclusive for one operation: writers take turns
//   Pending  a writer about to write the data files takes it exclusive when readers are
//            in, so that new ones wait and a stream of them cannot keep it out
//   Shared   readers hold it shared while they read; a commit's writes hold it exclusive
//
// The copies also hold the directory itself with flock(LOCK_SH) for their run: an older
// copy of the program, which takes it exclusively, is turned away, and so is this one
// while an older copy runs.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/storage.h"

struct FolderHeader {
  static constexpr size_t Slots = 32;
  // The slot of a file's name, whatever the case of its letters.
  static size_t SlotOf(const std::string& name);
  uint64_t counter = 0;
  uint64_t journalEnd = 0;
  bool applying = false;
  uint64_t names = 0;
  std::array<uint64_t, Slots> changed{};
};

class FolderLocks {
 public:
  static constexpr const char* FileName = WriterLock::FileName;
  static constexpr int64_t RunningByte = 1 << 20;
  static constexpr int64_t WriterByte = RunningByte + 1;
  static constexpr int64_t PendingByte = RunningByte + 2;
  static constexpr int64_t SharedByte = RunningByte + 3;
  FolderLocks() = default;
  ~FolderLocks();
  FolderLocks(const FolderLocks&) = delete;
  FolderLocks& operator=(const FolderLocks&) = delete;

  // Joins the copies on `dir`. False with the line to show when an older copy or a tool
  // that needs the folder to itself (WriterLock) holds it, or the locks cannot be taken.
  // `alone` says whether no other copy runs: then the Running lock is held exclusive
  // until Share() (start-up recovery runs alone).
  bool Join(Storage& storage, const std::string& dir, const std::string& since, bool& alone,
            std::string& refusal);
  // From the exclusive hold of start-up to the shared one of the run.
  void Share();
  // At the end of a run: whether this copy is now the only one (then the Running lock is
  // held exclusive, and no copy can join until the process ends).
  bool TryAlone();
  bool Joined() const { return fd_ >= 0; }

  // The write lock, without waiting; the holder's line is written for others to read.
  bool TryWriter();
  void ReleaseWriter();
  bool HoldsWriter() const { return writer_; }
  // "process N" of the copy that holds the write lock, or "" when the text is gone.
  std::string WriterHolder() const;

  // Shared lock for reading (waits only for a commit's writes); nests.
  void BeginRead();
  void EndRead();
  bool Reading() const { return reads_ > 0; }
  // Whether another copy's commit waits for the readers to let go (it holds Pending).
  bool WriterWaiting() const { return fd_ >= 0 && HeldByAnother(PendingByte); }
  // Lets go of every read while this copy waits (for a key, for the write lock), and
  // takes them again.
  int PauseReads();
  void ResumeReads(int reads);
  // A commit's writes: readers are let finish, and new ones wait. Back to a shared hold
  // afterwards when this copy was reading.
  void BeginApply();
  void EndApply();

  // Read under the write lock or a read.
  FolderHeader ReadHeader() const;
  void WriteHeader(const FolderHeader& header);

 private:
  void Set(int64_t at, short type, bool wait);
  bool HeldByAnother(int64_t at) const;
  bool TrySet(int64_t at, short type);
  void Release();
  Storage* storage_ = nullptr;
  std::string dir_;
  std::string since_;
  int dirFd_ = -1;
  int fd_ = -1;
  bool writer_ = false;
  bool pending_ = false;  // Pending taken by BeginApply, to let go at EndApply
  int reads_ = 0;
};

// A reader that is no copy of the program (the export): it joins no one and creates no
// file; it reads one committed state under the shared lock, or, with no copy running,
// the files as the last one left them.
class ReaderLock {
 public:
  ReaderLock() = default;
  ~ReaderLock();
  ReaderLock(const ReaderLock&) = delete;
  ReaderLock& operator=(const ReaderLock&) = delete;
  // False with the line to show when a tool holds the folder to itself or an older copy
  // of the program runs.
  bool Take(const std::string& dir, std::string& refusal);
  // True when an operation was cut short and is not finished: only a start of the
  // program finishes it. `journalHoldsChanges` is Journal::HoldsChanges of the folder.
  bool Interrupted(bool journalHoldsChanges) const;

 private:
  std::string dir_;
  int dirFd_ = -1;
  int fd_ = -1;
  bool shared_ = false;
};
