#include "core/storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

class Posix : public Storage {
 public:
  int Open(const std::string& path, int flags, mode_t mode) override {
    int fd;
    do fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
  }
  int Close(int fd) override { return ::close(fd); }
  ssize_t Read(int fd, void* buf, size_t n, off_t at) override { return Loop(fd, buf, n, at, false); }
  ssize_t Write(int fd, const void* buf, size_t n, off_t at) override {
    return Loop(fd, const_cast<void*>(buf), n, at, true);
  }
  int Truncate(int fd, off_t length) override { return ::ftruncate(fd, length); }
  int Sync(int fd) override { return ::fsync(fd); }
  int Size(int fd, off_t* length, bool* regular) override {
    struct stat st;
    if (::fstat(fd, &st) != 0) return -1;
    *length = st.st_size;
    *regular = S_ISREG(st.st_mode);
    return 0;
  }
  int Rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str());
  }
  int Unlink(const std::string& path) override { return ::unlink(path.c_str()); }
  int SyncDir(const std::string& dir) override {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    int r = ::fsync(fd);
    int err = errno;
    ::close(fd);
    errno = err;
    return r;
  }
  int Lock(int fd) override {
    int r;
    do r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    return r;
  }

 private:
  // Whole transfers: a short count is carried on, the end of the file ends a read.
  static ssize_t Loop(int fd, void* buf, size_t n, off_t at, bool write) {
    auto* p = static_cast<unsigned char*>(buf);
    size_t done = 0;
    while (done < n) {
      ssize_t r = write ? ::pwrite(fd, p + done, n - done, at + static_cast<off_t>(done))
                        : ::pread(fd, p + done, n - done, at + static_cast<off_t>(done));
      if (r < 0) {
        if (errno == EINTR) continue;
        return -1;
      }
      if (r == 0) {
        if (!write) break;
        errno = EIO;
        return -1;
      }
      done += static_cast<size_t>(r);
    }
    return static_cast<ssize_t>(done);
  }
};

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

Storage& PosixStorage() {
  static Posix posix;
  return posix;
}

WriterLock::~WriterLock() {
  if (fd_ >= 0) storage_->Close(fd_);
}

bool WriterLock::Take(Storage& storage, const std::string& dir, const std::string& since,
                      std::string& refusal) {
  std::string path = dir + "/" + FileName;
  int fd = storage.Open(path, O_RDWR | O_CREAT | O_NOFOLLOW, 0666);
  if (fd < 0) {
    refusal = "cannot lock the data files (" + path + "): " + std::strerror(errno);
    return false;
  }
  if (storage.Lock(fd) != 0) {
    int err = errno;
    if (err == EWOULDBLOCK) {
      char text[128] = {};
      ssize_t got = storage.Read(fd, text, sizeof text - 1, 0);
      std::string holder = got > 0 ? std::string(text, static_cast<size_t>(got)) : "";
      while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
      refusal = "the data files are in use by " + (holder.empty() ? "another copy of inventory" : holder);
    } else {
      refusal = std::string("cannot lock the data files: ") + std::strerror(err);
    }
    storage.Close(fd);
    return false;
  }
  // Who holds it, for the copy that is turned away. Not synced: it only matters while
  // this process lives.
  std::string holder = "process " + std::to_string(::getpid()) + " since " + since + "\n";
  if (storage.Truncate(fd, 0) == 0) storage.Write(fd, holder.data(), holder.size(), 0);
  storage_ = &storage;
  fd_ = fd;
  return true;
}

FaultStorage::FaultStorage(std::string dir) : dir_(std::move(dir)) {
  durableNames_ = Names();
  for (auto& [name, id] : durableNames_) ReadWhole(dir_ + "/" + name, durableContent_[id]);
}

long FaultStorage::IdOf(ino_t ino) {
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
  armedAt_ = calls_ + nth;
  fault_ = fault;
}

bool FaultStorage::Proceed() {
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
  struct stat st;
  if (::fstat(fd, &st) != 0) return -1;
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
  durableNames_ = Names();
  return PosixStorage().SyncDir(dir);
}

int FaultStorage::Lock(int fd) { return PosixStorage().Lock(fd); }
