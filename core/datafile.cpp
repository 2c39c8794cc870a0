#include "core/datafile.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

long RecordCountFor(long long bytes, size_t recordLength) {
  return std::lrint(static_cast<double>(bytes) / static_cast<double>(recordLength));
}

std::string FailureText(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT: return "Disk full";
    case EACCES:
    case EPERM:
    case EROFS: return "Permission denied";
    case ENOENT: return "File not found";
    case EIO: return "Device I/O error";
    case ENAMETOOLONG: return "Bad file name";
    case EMFILE:
    case ENFILE: return "Too many files";
    default: return "Path/File access error";
  }
}

std::string ResolveFileName(const std::string& dir, const std::string& name) {
  struct stat st;
  if (::lstat((dir + "/" + name).c_str(), &st) == 0) return name;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return name;
  std::vector<std::string> matches;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, name.c_str()) == 0) matches.emplace_back(e->d_name);
  }
  ::closedir(d);
  if (matches.empty()) return name;
  // Several spellings of one name: take the same one every time.
  std::sort(matches.begin(), matches.end());
  return matches.front();
}

DataFile::DataFile(std::string dir, std::string name, size_t recordLength)
    : dir_(std::move(dir)), name_(std::move(name)), length_(recordLength) {}

DataFile::~DataFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::string DataFile::path() const { return dir_ + "/" + name_; }

void DataFile::Fail(int err) const { throw FatalError(FailureText(err) + " in " + name_); }

void DataFile::Open() {
  if (fd_ >= 0) return;
  name_ = ResolveFileName(dir_, name_);
  // O_NOFOLLOW-free on purpose: a data directory may link its files elsewhere. A
  // directory in the file's place fails here (EISDIR) rather than later.
  int fd = ::open(path().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) Fail(errno);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    int err = errno ? errno : EISDIR;
    ::close(fd);
    Fail(err);
  }
  fd_ = fd;
  Count();  // a file too large for 16-bit record numbers ends the run here
}

void DataFile::Close() {
  if (fd_ < 0) return;
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail(errno);
}

int16_t DataFile::Count() const {
  if (fd_ < 0) throw FatalError("File not open: " + name_);
  struct stat st;
  if (::fstat(fd_, &st) != 0) Fail(errno);
  long n = RecordCountFor(st.st_size, length_);
  if (n > 32767) throw FatalError("Bad record number in " + name_ + " (more than 32767 records)");
  return static_cast<int16_t>(n);
}

void DataFile::ReadBytes(long n, uint8_t* out) const {
  if (fd_ < 0) throw FatalError("File not open: " + name_);
  if (n < 1 || n > 32767) throw FatalError("Bad record number " + std::to_string(n) + " in " + name_);
  std::memset(out, 0, length_);
  off_t at = static_cast<off_t>(n - 1) * static_cast<off_t>(length_);
  size_t done = 0;
  while (done < length_) {
    ssize_t got = ::pread(fd_, out + done, length_ - done, at + static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    if (got == 0) break;  // beyond the end: the rest stays zero bytes
    done += static_cast<size_t>(got);
  }
}

void DataFile::WriteBytes(long n, const uint8_t* bytes) {
  if (fd_ < 0) throw FatalError("File not open: " + name_);
  if (n < 1 || n > 32767) throw FatalError("Bad record number " + std::to_string(n) + " in " + name_);
  off_t at = static_cast<off_t>(n - 1) * static_cast<off_t>(length_);
  size_t done = 0;
  while (done < length_) {
    ssize_t put = ::pwrite(fd_, bytes + done, length_ - done, at + static_cast<off_t>(done));
    if (put < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    if (put == 0) Fail(EIO);
    done += static_cast<size_t>(put);
  }
}

void DataFile::Truncate(long n) {
  if (fd_ < 0) throw FatalError("File not open: " + name_);
  if (::ftruncate(fd_, static_cast<off_t>(n) * static_cast<off_t>(length_)) != 0) Fail(errno);
}

void DataFile::Remove(const std::string& dir, const std::string& name, bool missingOk) {
  std::string actual = ResolveFileName(dir, name);
  if (::unlink((dir + "/" + actual).c_str()) != 0) {
    if (errno == ENOENT && missingOk) return;
    throw FatalError(FailureText(errno) + " in " + actual);
  }
}

void DataFile::ReadRun(long first, long count, uint8_t* out) const {
  if (count <= 0) return;
  if (fd_ < 0) throw FatalError("File not open: " + name_);
  for (long n : {first, first + count - 1})
    if (n < 1 || n > 32767) throw FatalError("Bad record number " + std::to_string(n) + " in " + name_);
  // One call for the whole run; a short read is the end of the file, and what it did not
  // reach stays zero bytes.
  size_t bytes = static_cast<size_t>(count) * length_;
  std::memset(out, 0, bytes);
  off_t at = static_cast<off_t>(first - 1) * static_cast<off_t>(length_);
  for (size_t done = 0; done < bytes;) {
    ssize_t got = ::pread(fd_, out + done, bytes - done, at + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail(errno);
    if (got == 0) return;
    done += static_cast<size_t>(got);
  }
}
