// The seam under every file operation the program makes on its data directory. The
// program runs on PosixStorage(); tests put a fault-injecting storage (testing/) in its
// place to fail or cut short any mutating call and prove that no operation is ever left
// half-done.
//
// Every call follows the POSIX convention: -1 (or a negative count) with errno set on
// failure, so the callers keep their usual error paths.
#pragma once

#include <sys/types.h>

#include <string>

class Storage {
 public:
  virtual ~Storage() = default;
  // Returns a descriptor. O_CREAT of a name that does not exist yet is a mutating call.
  virtual int Open(const std::string& path, int flags, mode_t mode) = 0;
  virtual int Close(int fd) = 0;
  virtual ssize_t Read(int fd, void* buf, size_t n, off_t at) = 0;
  virtual ssize_t Write(int fd, const void* buf, size_t n, off_t at) = 0;
  virtual int Truncate(int fd, off_t length) = 0;
  // Makes the file's bytes and length durable (fdatasync: the times may wait).
  virtual int Sync(int fd) = 0;
  // Length and whether the descriptor names a regular file.
  virtual int Size(int fd, off_t* length, bool* regular) = 0;
  // Whether the file still has a name: false once another process removed it.
  virtual bool Named(int fd);
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  virtual int Unlink(const std::string& path) = 0;
  // Makes the names in the directory (created, renamed, removed) durable.
  virtual int SyncDir(const std::string& dir) = 0;
  // An exclusive lock on the open file that does not wait (EWOULDBLOCK when held).
  virtual int Lock(int fd) = 0;
};

// The machine's own file calls. It holds no state.
Storage& PosixStorage();
// The type and permission bits of an open file (st_mode), its times left unasked as the
// machine's Size does.
int FileMode(int fd, mode_t* mode);

// The one writer: an exclusive lock on the data directory itself, taken before any data
// file is opened and held while the object lives, and the same on a side file that says
// who holds it (and that an older copy of the program locks). Deleting or replacing the
// side file cannot let a second writer in: the directory cannot vanish under a running
// copy. The kernel drops both when the process ends, however it ends, so a killed run
// never blocks the next one.
class WriterLock {
 public:
  static constexpr const char* FileName = "INVENTRY.LCK";
  WriterLock() = default;
  ~WriterLock();
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;
  // False with the line to show when another process holds the lock or it cannot be
  // taken. `since` is the time text written beside the process number for others.
  bool Take(Storage& storage, const std::string& dir, const std::string& since, std::string& refusal);

 private:
  void Release();
  Storage* storage_ = nullptr;
  int dirFd_ = -1;
  int fd_ = -1;
};

// Who holds the data files, as the holder wrote it into INVENTRY.LCK ("process N since
// DATE TIME"); empty when unknown.
std::string LockHolderText(const std::string& dir);
// What a lock of the data files that failed with `err` is told to the user: who holds them
// (EWOULDBLOCK) or why the lock could not be taken.
std::string LockRefusal(const std::string& dir, int err);
