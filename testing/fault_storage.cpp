/*
 * Wraps the real file calls with a model of what a disk would still hold after a power loss.
 * Mutating calls pass through Proceed, which counts them and fires the armed fault. Sync records
 * contents and SyncDir records names, separately, and PowerCut rebuilds the directory from those
 * two maps. Contents therefore come back only under a name that SyncDir or the constructor has
 * recorded.
 */
#include "testing/fault_storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool ReadWhole(const std::string& path, std::vector<unsigned char>& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.clear();
  unsigned char buf[65536];
  for (ssize_t got; (got = ::read(fd, buf, sizeof buf)) > 0;) out.insert(out.end(), buf, buf + got);
  ::close(fd);
  return true;
}

}  // namespace

FaultStorage::FaultStorage(std::string dir) : dir_(std::move(dir)) {
  durableNames_ = Names();
  for (auto& [name, id] : durableNames_) ReadWhole(dir_ + "/" + name, durableContent_[id]);
}

long FaultStorage::IdOf(ino_t ino) {
  // nextId_ is used up only when the inode is new, so a known file keeps its id when it is
  // renamed.
  auto [it, added] = ids_.try_emplace(ino, nextId_);
  if (added) ++nextId_;
  return it->second;
}

std::map<std::string, long> FaultStorage::Names() {
  std::map<std::string, long> names;
  if (DIR* d = ::opendir(dir_.c_str())) {
    while (dirent* e = ::readdir(d)) {
      struct stat st;
      std::string name = e->d_name;
      if (::lstat((dir_ + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
        names[name] = IdOf(st.st_ino);
    }
    ::closedir(d);
  }
  return names;
}

void FaultStorage::Arm(long nth, Fault fault) {
  // Counts from now: after 5 mutating calls, Arm(1, ...) hits the sixth, since Proceed increments
  // before it compares.
  armedAt_ = calls_ + nth;
  fault_ = fault;
}

bool FaultStorage::Proceed() {
  // Tested before the count, so calls made after a crash leave calls_ as it was.
  if (dead_) {
    errno = EIO;
    return false;
  }
  if (++calls_ != armedAt_) return true;
  fired_ = true;
  switch (fault_) {
    case Fault::NoSpace: errno = ENOSPC; return false;
    case Fault::IoError: errno = EIO; return false;
    case Fault::PowerLoss: PowerCut(); [[fallthrough]];
    case Fault::Crash: dead_ = true; throw SimulatedCrash();
  }
  return false;
}

void FaultStorage::PowerCut() {
  // Names() returns a finished listing, so the unlinking does not disturb a directory scan; files
  // whose names were not synced go too.
  for (auto& [name, id] : Names()) ::unlink((dir_ + "/" + name).c_str());
  for (auto& [name, id] : durableNames_) {
    int fd = ::open((dir_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) continue;
    const std::vector<unsigned char>& bytes = durableContent_[id];
    if (!bytes.empty() && ::write(fd, bytes.data(), bytes.size()) < 0) {
      // The model's own directory: nothing else to do with a failure here.
    }
    ::close(fd);
  }
}

int FaultStorage::Open(const std::string& path, int flags, mode_t mode) {
  struct stat st;
  // Has to be asked before the open, after which the file exists either way.
  bool creates = (flags & O_CREAT) && ::lstat(path.c_str(), &st) != 0;
  if (creates && !Proceed()) return -1;
  if (dead_) {
    errno = EIO;
    return -1;
  }
  int fd = PosixStorage().Open(path, flags, mode);
  // A new file is a new id, whose synced content is empty.
  if (fd >= 0 && creates && ::fstat(fd, &st) == 0) ids_[st.st_ino] = nextId_++;
  return fd;
}

int FaultStorage::Close(int fd) { return PosixStorage().Close(fd); }

ssize_t FaultStorage::Read(int fd, void* buf, size_t n, off_t at) {
  if (dead_) {
    errno = EIO;
    return -1;
  }
  return PosixStorage().Read(fd, buf, n, at);
}

ssize_t FaultStorage::Write(int fd, const void* buf, size_t n, off_t at) {
  return Proceed() ? PosixStorage().Write(fd, buf, n, at) : -1;
}

int FaultStorage::Truncate(int fd, off_t length) {
  return Proceed() ? PosixStorage().Truncate(fd, length) : -1;
}

int FaultStorage::Sync(int fd) {
  if (!Proceed()) return -1;
  ++syncs_;
  struct stat st;
  if (::fstat(fd, &st) != 0) return -1;
  // Keyed by id, not by name: contents synced under a temporary name follow the file through a
  // rename.
  std::vector<unsigned char>& bytes = durableContent_[IdOf(st.st_ino)];
  bytes.resize(static_cast<size_t>(st.st_size));
  if (!bytes.empty() && PosixStorage().Read(fd, bytes.data(), bytes.size(), 0) < 0) return -1;
  return 0;
}

int FaultStorage::Size(int fd, off_t* length, bool* regular) {
  if (dead_) {
    errno = EIO;
    return -1;
  }
  return PosixStorage().Size(fd, length, regular);
}

int FaultStorage::Rename(const std::string& from, const std::string& to) {
  return Proceed() ? PosixStorage().Rename(from, to) : -1;
}

int FaultStorage::Unlink(const std::string& path) { return Proceed() ? PosixStorage().Unlink(path) : -1; }

int FaultStorage::SyncDir(const std::string& dir) {
  if (!Proceed()) return -1;
  ++syncs_;
  // Takes names only: a new file whose contents were not synced comes back empty after a power
  // cut.
  durableNames_ = Names();
  return PosixStorage().SyncDir(dir);
}

int FaultStorage::Lock(int fd) { return PosixStorage().Lock(fd); }
