// The test file layer under the storage seam: it fails or cuts short any mutating call
// of the program, so a test can prove that no operation is ever left half-done.
#pragma once

#include <sys/types.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/storage.h"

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
  // Sync and SyncDir calls that went ahead: what a commit costs on a slow disk.
  long Syncs() const { return syncs_; }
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
  long syncs_ = 0;
  long armedAt_ = 0;
  Fault fault_ = Fault::Crash;
  bool fired_ = false;
  bool dead_ = false;
  long nextId_ = 0;
  std::map<ino_t, long> ids_;
  std::map<std::string, long> durableNames_;
  std::map<long, std::vector<unsigned char>> durableContent_;
};
