// The seam under every file operation the program makes on its data directory. The
// program runs on PosixStorage(); tests put FaultStorage in its place to fail or cut
// short any mutating call and prove that no operation is ever left half-done.
//
// Every call follows the POSIX convention: -1 (or a negative count) with errno set on
// failure, so the callers keep their usual error paths.
#pragma once

#include <sys/types.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

class Storage {
 public:
  virtual ~Storage() = default;
  // Returns a descriptor. O_CREAT of a name that does not exist yet is a mutating call.
  virtual int Open(const std::string& path, int flags, mode_t mode) = 0;
  virtual int Close(int fd) = 0;
  virtual ssize_t Read(int fd, void* buf, size_t n, off_t at) = 0;
  virtual ssize_t Write(int fd, const void* buf, size_t n, off_t at) = 0;
  virtual int Truncate(int fd, off_t length) = 0;
  virtual int Sync(int fd) = 0;
  // Length and whether the descriptor names a regular file.
  virtual int Size(int fd, off_t* length, bool* regular) = 0;
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  virtual int Unlink(const std::string& path) = 0;
  // Makes the names in the directory (created, renamed, removed) durable.
  virtual int SyncDir(const std::string& dir) = 0;
  // An exclusive lock on the open file that does not wait (EWOULDBLOCK when held).
  virtual int Lock(int fd) = 0;
};

// The machine's own file calls. It holds no state.
Storage& PosixStorage();

// The one writer: an exclusive lock on a side file of the data directory, taken before
// any data file is opened and held while the object lives. The kernel drops it when the
// process ends, however it ends, so a killed run never blocks the next one.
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
  Storage* storage_ = nullptr;
  int fd_ = -1;
};

// What a simulated crash or power cut throws: the process state is dropped from here on.
struct SimulatedCrash : std::runtime_error {
  SimulatedCrash() : std::runtime_error("simulated crash") {}
};

// The test file layer. It passes every call to the real files of one directory and
// counts the mutating ones (creating open, write, truncate, sync, rename, unlink,
// directory sync). Armed, the nth of them instead:
//   Crash      does nothing and throws SimulatedCrash; the files hold what reached them
//   NoSpace    fails with ENOSPC, IoError with EIO; later calls work again
//   PowerLoss  also puts every file back to what was last synced (contents by Sync,
//              names by SyncDir), then throws SimulatedCrash
// After a crash or power cut every call fails with EIO and changes nothing, so no
// destructor or rollback can reach the files of a process that is gone.
class FaultStorage : public Storage {
 public:
  enum class Fault { Crash, NoSpace, IoError, PowerLoss };
  // Takes the directory's present files as synced.
  explicit FaultStorage(std::string dir);
  void Arm(long nth, Fault fault);
  long MutatingCalls() const { return calls_; }
  bool Fired() const { return fired_; }

  int Open(const std::string& path, int flags, mode_t mode) override;
  int Close(int fd) override;
  ssize_t Read(int fd, void* buf, size_t n, off_t at) override;
  ssize_t Write(int fd, const void* buf, size_t n, off_t at) override;
  int Truncate(int fd, off_t length) override;
  int Sync(int fd) override;
  int Size(int fd, off_t* length, bool* regular) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Unlink(const std::string& path) override;
  int SyncDir(const std::string& dir) override;
  int Lock(int fd) override;

 private:
  // True when this call is to go ahead; otherwise errno is set (or a crash thrown).
  bool Proceed();
  void PowerCut();
  // Files are known by an id of the model's own: a new file never takes over what an
  // earlier file of the same inode number had synced.
  long IdOf(ino_t ino);
  std::map<std::string, long> Names();
  std::string dir_;
  long calls_ = 0;
  long armedAt_ = 0;
  Fault fault_ = Fault::Crash;
  bool fired_ = false;
  bool dead_ = false;
  long nextId_ = 0;
  std::map<ino_t, long> ids_;
  std::map<std::string, long> durableNames_;
  std::map<long, std::vector<unsigned char>> durableContent_;
};
