#include "core/folder_lock.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/failure_text.h"
#include "core/platform.h"

namespace {

constexpr size_t HolderLength = 128;
constexpr off_t HeaderAt = 128;
constexpr size_t HeaderLength = 33 + 8 * FolderHeader::Slots;
constexpr char Magic[8] = {'I', 'N', 'V', 'L', 'C', 'K', '0', '1'};
// Nanoseconds a waiter goes on trying before it sleeps until the holder lets go.
constexpr long TriesFor = 100 * 1000;

int Flock(int fd, int how) {
  int r;
  do r = ::flock(fd, how | LOCK_NB);
  while (r != 0 && errno == EINTR);
  return r;
}

uint64_t Get64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
  return v;
}

void Put64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
// The header's bytes as read (HeaderLength of them); all zero when the magic is not there.
FolderHeader DecodeHeader(const uint8_t* b);

bool OfdLock(int fd, int64_t at, short type, bool wait) {
  struct flock l {};
  l.l_type = type;
  l.l_whence = SEEK_SET;
  l.l_start = at;
  l.l_len = 1;
  int r;
  do r = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &l);
  while (r != 0 && errno == EINTR);
  return r == 0;
}

// Whether another open file description holds a lock on the byte that `type` would meet.
bool Held(int fd, int64_t at, short type) {
  struct flock l {};
  l.l_type = type;
  l.l_whence = SEEK_SET;
  l.l_start = at;
  l.l_len = 1;
  return ::fcntl(fd, F_OFD_GETLK, &l) == 0 && l.l_type != F_UNLCK;
}

}  // namespace

size_t FolderHeader::SlotOf(const std::string& name) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (char c : name) {
    h ^= static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    h *= 16777619u;
  }
  return h % Slots;
}

FolderLocks::~FolderLocks() { Release(); }

void FolderLocks::Release() {
  if (fd_ >= 0) storage_->Close(fd_);
  if (dirFd_ >= 0) storage_->Close(dirFd_);
  fd_ = dirFd_ = -1;
  writer_ = false;
  pending_ = false;
  reads_ = 0;
}

bool FolderLocks::TrySet(int64_t at, short type) {
  if (OfdLock(fd_, at, type, false)) return true;
  if (errno == EAGAIN || errno == EACCES) return false;
  throw FatalError(FailureText(errno) + " in " + FileName);
}

void FolderLocks::Set(int64_t at, short type, bool wait) {
  if (TrySet(at, type) || !wait) return;
  // Most holds another copy has are a small commit's writes, or a lookup's reads: over
  // before a sleeping waiter would be woken. So it tries again a little while, giving
  // way to anything else that wants this processor, before it sleeps.
  struct timespec start = {}, now = {};
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  do {
    ::sched_yield();
    if (TrySet(at, type)) return;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
  } while ((now.tv_sec - start.tv_sec) * 1000000000L + (now.tv_nsec - start.tv_nsec) < TriesFor);
  if (!OfdLock(fd_, at, type, true)) throw FatalError(FailureText(errno) + " in " + FileName);
}

bool FolderLocks::Join(Storage& storage, const std::string& dir, const std::string& since, bool& alone,
                       std::string& refusal) {
  Release();
  storage_ = &storage;
  dir_ = dir;
  since_ = since;
  alone = false;
  dirFd_ = storage.Open(dir, O_RDONLY | O_DIRECTORY, 0);
  if (dirFd_ < 0) {
    refusal = "cannot lock the data files (" + dir + "): " + std::strerror(errno);
    return false;
  }
  auto refused = [&](const std::string& why) {
    refusal = why;
    Release();
    return false;
  };
  // An older copy holds the folder, or the lock file, exclusively for its whole run.
  if (Flock(dirFd_, LOCK_SH) != 0) return refused(LockRefusal(dir, errno));
  std::string path = dir + "/" + FileName;
  fd_ = storage.Open(path, O_RDWR | O_CREAT | O_NOFOLLOW, 0666);
  if (fd_ < 0) return refused("cannot lock the data files (" + path + "): " + std::strerror(errno));
  if (Flock(fd_, LOCK_SH) != 0) return refused(LockRefusal(dir, errno));
  // The holder's text comes first in the file: the header must not leave zero bytes
  // where an older copy reads who holds the files.
  off_t length = 0;
  bool regular = false;
  if (storage.Size(fd_, &length, &regular) != 0 || !regular)
    return refused("cannot lock the data files (" + path + "): " + std::strerror(regular ? errno : EINVAL));
  if (length < static_cast<off_t>(HolderLength)) {
    std::string blank(HolderLength - 1, ' ');
    blank += '\n';
    storage.Write(fd_, blank.data(), blank.size(), 0);
  }
  try {
    if (TrySet(RunningByte, F_WRLCK)) {
      alone = true;
      return true;
    }
    // Another copy runs; if it is recovering at its start, wait until it has.
    Set(RunningByte, F_RDLCK, true);
  } catch (const FatalError& e) {
    return refused(e.what());
  }
  return true;
}

void FolderLocks::Share() { Set(RunningByte, F_RDLCK, true); }

bool FolderLocks::TryAlone() { return TrySet(RunningByte, F_WRLCK); }

bool FolderLocks::TryWriter() {
  if (writer_) return true;
  if (!TrySet(WriterByte, F_WRLCK)) return false;
  writer_ = true;
  std::string holder = "process " + std::to_string(::getpid()) + " since " + since_;
  holder.resize(HolderLength - 1, ' ');
  holder += '\n';
  // Only for the copies that are turned away or wait: not synced.
  storage_->Write(fd_, holder.data(), holder.size(), 0);
  return true;
}

void FolderLocks::ReleaseWriter() {
  if (!writer_) return;
  Set(WriterByte, F_UNLCK, false);
  writer_ = false;
}

std::string FolderLocks::WriterHolder() const {
  std::string holder = LockHolderText(dir_);
  if (size_t since = holder.find(" since "); since != std::string::npos) holder.resize(since);
  return holder;
}

void FolderLocks::BeginRead() {
  if (reads_++ > 0) return;
  // A writer about to write the data files holds Pending: a stream of readers must not
  // keep it out, so new ones go behind it. One that came before it is only waited for.
  if (!Held(fd_, PendingByte, F_RDLCK)) {
    if (TrySet(SharedByte, F_RDLCK)) return;
  } else if (!Held(fd_, SharedByte, F_RDLCK)) {
    // Its writes wait for readers that came before: behind it until they are done.
    Set(PendingByte, F_RDLCK, true);
    Set(SharedByte, F_RDLCK, true);
    Set(PendingByte, F_UNLCK, false);
    return;
  }
  // Its writes are under way; they end by letting go of Shared.
  Set(SharedByte, F_RDLCK, true);
}

void FolderLocks::EndRead() {
  if (reads_ == 0 || --reads_ > 0) return;
  Set(SharedByte, F_UNLCK, false);
}

bool FolderLocks::HeldByAnother(int64_t at) const { return Held(fd_, at, F_RDLCK); }

int FolderLocks::PauseReads() {
  int reads = reads_;
  if (reads_ > 0) {
    reads_ = 1;
    EndRead();
  }
  return reads;
}

void FolderLocks::ResumeReads(int reads) {
  if (reads == 0) return;
  BeginRead();
  reads_ = reads;
}

void FolderLocks::BeginApply() {
  // With no reader in, Shared is taken at once and no reader needs holding back.
  pending_ = false;
  if (TrySet(SharedByte, F_WRLCK)) return;
  Set(PendingByte, F_WRLCK, true);
  pending_ = true;
  Set(SharedByte, F_WRLCK, true);
}

void FolderLocks::EndApply() {
  Set(SharedByte, reads_ > 0 ? F_RDLCK : F_UNLCK, false);
  if (pending_) Set(PendingByte, F_UNLCK, false);
  pending_ = false;
}

FolderHeader FolderLocks::ReadHeader() const {
  uint8_t b[HeaderLength] = {};
  if (storage_->Read(fd_, b, HeaderLength, HeaderAt) != static_cast<ssize_t>(HeaderLength)) return {};
  return DecodeHeader(b);
}

namespace {

FolderHeader DecodeHeader(const uint8_t* b) {
  FolderHeader h;
  if (std::memcmp(b, Magic, 8) != 0) return h;
  h.counter = Get64(b + 8);
  h.journalEnd = Get64(b + 16);
  h.applying = b[24] != 0;
  h.names = Get64(b + 25);
  for (size_t k = 0; k < FolderHeader::Slots; ++k) h.changed[k] = Get64(b + 33 + 8 * k);
  return h;
}

}  // namespace

void FolderLocks::WriteHeader(const FolderHeader& h) {
  uint8_t b[HeaderLength];
  std::memcpy(b, Magic, 8);
  Put64(b + 8, h.counter);
  Put64(b + 16, h.journalEnd);
  b[24] = h.applying ? 1 : 0;
  Put64(b + 25, h.names);
  for (size_t k = 0; k < FolderHeader::Slots; ++k) Put64(b + 33 + 8 * k, h.changed[k]);
  if (storage_->Write(fd_, b, HeaderLength, HeaderAt) != static_cast<ssize_t>(HeaderLength))
    throw FatalError(FailureText(errno) + " in " + FileName);
}

ReaderLock::~ReaderLock() {
  if (fd_ >= 0) ::close(fd_);
  if (dirFd_ >= 0) ::close(dirFd_);
}

bool ReaderLock::Take(const std::string& dir, std::string& refusal) {
  dir_ = dir;
  dirFd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd_ < 0) {
    refusal = std::strerror(errno) + std::string(": ") + dir;
    return false;
  }
  auto inUse = [&] {
    refusal = LockRefusal(dir, errno);
    return false;
  };
  if (Flock(dirFd_, LOCK_SH) != 0) return inUse();
  // The lock file, when it is there: an older copy of the program locks only that.
  fd_ = ::open((dir + "/" + FolderLocks::FileName).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return true;
  if (Flock(fd_, LOCK_SH) != 0) return inUse();
  // One committed state: behind a commit's writes, never in the middle of them.
  if (!OfdLock(fd_, FolderLocks::PendingByte, F_RDLCK, true) ||
      !OfdLock(fd_, FolderLocks::SharedByte, F_RDLCK, true)) {
    refusal = std::string("cannot lock the data files: ") + std::strerror(errno);
    return false;
  }
  OfdLock(fd_, FolderLocks::PendingByte, F_UNLCK, false);
  shared_ = true;
  return true;
}

bool ReaderLock::Interrupted(bool journalHoldsChanges) const {
  if (!journalHoldsChanges) return false;
  // With no copy running, a journal is what a run cut short left.
  if (!shared_ || !Held(fd_, FolderLocks::RunningByte, F_WRLCK)) return true;
  // Copies run: a journal is theirs. Only a commit whose writer is gone before its writes
  // were done is unfinished.
  uint8_t b[HeaderLength] = {};
  if (::pread(fd_, b, sizeof b, HeaderAt) != static_cast<ssize_t>(sizeof b)) return false;
  return DecodeHeader(b).applying && !Held(fd_, FolderLocks::WriterByte, F_WRLCK);
}
