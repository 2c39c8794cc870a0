#include "core/storage.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The length, type and link count of an open file, with its times left unasked. A query
// of a file's times makes the kernel stamp its next change with a fine-grained time, and
// that moves the clock every other file is stamped by: then each commit's write to the
// journal changes the journal's time, and its sync writes the journal's inode as well as
// its bytes. A file system whose statx cannot leave the times out gets fstat.
int StatNoTimes(int fd, struct statx* sx) {
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_SIZE | STATX_NLINK, sx) == 0) return 0;
  if (errno != ENOSYS && errno != EINVAL) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0) return -1;
  *sx = {};
  sx->stx_mode = static_cast<uint16_t>(st.st_mode);
  sx->stx_size = static_cast<uint64_t>(st.st_size);
  sx->stx_nlink = static_cast<uint32_t>(st.st_nlink);
  return 0;
}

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
  int Sync(int fd) override { return ::fdatasync(fd); }
  int Size(int fd, off_t* length, bool* regular) override {
    struct statx sx;
    if (StatNoTimes(fd, &sx) != 0) return -1;
    *length = static_cast<off_t>(sx.stx_size);
    *regular = S_ISREG(sx.stx_mode);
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

}  // namespace

bool Storage::Named(int fd) {
  struct statx sx;
  return StatNoTimes(fd, &sx) != 0 || sx.stx_nlink > 0;
}

int FileMode(int fd, mode_t* mode) {
  struct statx sx;
  if (StatNoTimes(fd, &sx) != 0) return -1;
  *mode = sx.stx_mode;
  return 0;
}

Storage& PosixStorage() {
  static Posix posix;
  return posix;
}

std::string LockHolderText(const std::string& dir) {
  int fd = ::open((dir + "/" + WriterLock::FileName).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "";
  char text[128] = {};
  ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
  ::close(fd);
  std::string holder = got > 0 ? std::string(text, static_cast<size_t>(got)) : "";
  while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
  return holder;
}

std::string LockRefusal(const std::string& dir, int err) {
  if (err != EWOULDBLOCK) return std::string("cannot lock the data files: ") + std::strerror(err);
  std::string holder = LockHolderText(dir);
  return "the data files are in use by " + (holder.empty() ? "another copy of inventory" : holder);
}

WriterLock::~WriterLock() { Release(); }

void WriterLock::Release() {
  if (fd_ >= 0) storage_->Close(fd_);
  if (dirFd_ >= 0) storage_->Close(dirFd_);
  fd_ = dirFd_ = -1;
}

bool WriterLock::Take(Storage& storage, const std::string& dir, const std::string& since,
                      std::string& refusal) {
  Release();
  storage_ = &storage;
  dirFd_ = storage.Open(dir, O_RDONLY | O_DIRECTORY, 0);
  if (dirFd_ < 0) {
    refusal = "cannot lock the data files (" + dir + "): " + std::strerror(errno);
    return false;
  }
  auto refused = [&] {
    refusal = LockRefusal(dir, errno);
    Release();
    return false;
  };
  if (storage.Lock(dirFd_) != 0) return refused();
  std::string path = dir + "/" + FileName;
  fd_ = storage.Open(path, O_RDWR | O_CREAT | O_NOFOLLOW, 0666);
  if (fd_ < 0) {
    refusal = "cannot lock the data files (" + path + "): " + std::strerror(errno);
    Release();
    return false;
  }
  if (storage.Lock(fd_) != 0) return refused();
  // Who holds it, for the copy that is turned away. Not synced: it only matters while
  // this process lives.
  std::string holder = "process " + std::to_string(::getpid()) + " since " + since + "\n";
  if (storage.Truncate(fd_, 0) == 0) storage.Write(fd_, holder.data(), holder.size(), 0);
  return true;
}
