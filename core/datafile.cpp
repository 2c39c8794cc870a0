/*
 * Reads and writes fixed-length records by number, turning each number into a byte offset and
 * going through a Storage descriptor. With a journal, writes and truncations are staged in a
 * transaction, and reads and lengths take the staged state before the disk; without one they reach
 * the file at once. Open must come before records are read or written, and it leaves either a
 * descriptor or a reason for absence, which the other calls test. The staged pointer is cached
 * along with the journal generation it was taken in.
 */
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

// With 128-byte records, 320 bytes make 2.5 and count as 2, while 448 make 3.5 and count as 4,
// under the default rounding mode.
long RecordCountFor(long long bytes, size_t recordLength) {
  return std::lrint(static_cast<double>(bytes) / static_cast<double>(recordLength));
}

// lstat does not follow links, so a link that points nowhere still counts as the exact name. A
// directory that cannot be opened gives the name back unchanged.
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

DataFile::DataFile(Journal& journal, std::string name, size_t recordLength)
    : storage_(&journal.storage()),
      journal_(&journal),
      dir_(journal.dir()),
      name_(std::move(name)),
      length_(recordLength) {}

DataFile::DataFile(std::string dir, std::string name, size_t recordLength)
    : storage_(&PosixStorage()), dir_(std::move(dir)), name_(std::move(name)), length_(recordLength) {}

DataFile::~DataFile() {
  if (fd_ >= 0) storage_->Close(fd_);
}

std::string DataFile::path() const { return dir_ + "/" + name_; }

void DataFile::Fail(int err) const { throw FatalError(FailureText(err) + " in " + name_); }

// Only the reason "missing" defers creation; a link that points nowhere stays absent and
// unwritable. The text must match the one Open sets.
void DataFile::OpenOrCreateAtCommit() {
  Open(false);
  createAtCommit_ = journal_ && fd_ < 0 && absent_ == "missing";
}

void DataFile::CreateAtCommit() {
  if (!createAtCommit_ || Staged()) return;
  CheckWritable();
  Stage("creation of", [](StagedFile&) {});
}

void DataFile::Open(bool mayCreate) {
  if (fd_ >= 0) return;
  if (journal_) journal_->ForgetLength(name_);
  staged_ = nullptr;
  createAtCommit_ = false;
  absent_.clear();
  // Links are followed on purpose: a data directory may link its files elsewhere. But
  // a file is created only with O_EXCL, which refuses a link that points nowhere, so
  // nothing appears outside the data directory behind the user's back.
  int fd = storage_->Open(path(), O_RDWR, 0);
  if (fd < 0 && errno == ENOENT) {
    // Not under its own name: perhaps under another letter case. An open that worked
    // needs no such look, as the name it opened is there.
    if (std::string resolved = ResolveFileName(dir_, name_); resolved != name_) {
      // The journal is asked by file name, so the spelling found on disk replaces the one given
      // before any length is looked up or change staged.
      name_ = resolved;
      if (journal_) journal_->ForgetLength(name_);
      fd = storage_->Open(path(), O_RDWR, 0);
    } else {
      // The directory search may have changed errno, and the next test relies on it.
      errno = ENOENT;
    }
  }
  if (fd < 0 && errno == ENOENT) {
    struct stat ls;
    if (::lstat(path().c_str(), &ls) == 0 && S_ISLNK(ls.st_mode)) {
      char target[4096];
      ssize_t n = ::readlink(path().c_str(), target, sizeof target - 1);
      absent_ =
          "a link to " + std::string(target, n > 0 ? static_cast<size_t>(n) : 0) + ", which does not exist";
      return;
    }
    if (!mayCreate) {
      absent_ = "missing";
      return;
    }
    fd = storage_->Open(path(), O_RDWR | O_CREAT | O_EXCL, 0666);
    if (fd < 0 && errno == ENOENT)
      throw FatalError("Cannot create " + name_ + ": the data directory is not there");
  }
  if (fd < 0) {
    if (errno == EISDIR) throw FatalError(name_ + " is a directory, not a data file");
    Fail(errno);
  }
  mode_t mode = 0;
  if (FileMode(fd, &mode) != 0) {
    int err = errno;
    storage_->Close(fd);
    Fail(err);
  }
  if (!S_ISREG(mode)) {
    storage_->Close(fd);
    throw FatalError(name_ + (S_ISDIR(mode)    ? " is a directory, not a data file"
                              : S_ISFIFO(mode) ? " is a pipe, not a data file"
                                               : " is a device or socket, not a data file"));
  }
  fd_ = fd;
}

// A file awaiting creation has its staged length or 0, an absent one 0; one never opened or
// already closed ends in CheckOpen's fatal error.
long long DataFile::Bytes() const {
  if (createAtCommit_) {
    StagedFile* staged = Staged();
    return staged ? staged->length : 0;
  }
  if (fd_ < 0 && !absent_.empty()) return 0;
  return FileLength();
}

void DataFile::CheckWritable() const {
  if (readOnly_) throw FatalError("Read-only run: nothing is written to " + name_);
  if (fd_ < 0 && !absent_.empty() && !createAtCommit_)
    throw FatalError(name_ + " is " + absent_ + ": not written");
  if (fd_ < 0 && !createAtCommit_) throw FatalError("File not open: " + name_);
}

long long FileBytesOnDisk(const std::string& dir, const std::string& name) {
  struct stat st;
  if (::stat((dir + "/" + ResolveFileName(dir, name)).c_str(), &st) != 0) return -1;
  return st.st_size;
}

void DataFile::Close() {
  if (journal_) journal_->ForgetLength(name_);
  absent_.clear();
  createAtCommit_ = false;
  if (fd_ < 0) return;
  int fd = fd_;
  // Cleared before the call, so that when Fail throws the destructor does not close the same
  // descriptor again.
  fd_ = -1;
  if (storage_->Close(fd) != 0) Fail(errno);
}

// A cached pointer counts only for the generation it was taken in. A null one is asked for again
// on each call, so a file staged later in the same transaction is found.
StagedFile* DataFile::Staged() const {
  if (!journal_ || !journal_->Active()) return nullptr;
  if (!staged_ || stagedGeneration_ != journal_->Generation()) {
    staged_ = journal_->Staged(name_);
    stagedGeneration_ = journal_->Generation();
  }
  return staged_;
}

void DataFile::CheckOpen() const {
  if (fd_ < 0) throw FatalError("File not open: " + name_);
}

off_t DataFile::FileLength() const {
  CheckOpen();
  if (StagedFile* staged = Staged()) return staged->length;
  return DiskLength();
}

off_t DataFile::DiskLength() const {
  off_t bytes = 0;
  // The journal remembers a measured length under the file's name, which spares a Size call; Open
  // and Close forget it so that the next use measures again.
  if (journal_ && journal_->KnownLength(name_, bytes)) return bytes;
  bool regular = true;
  if (storage_->Size(fd_, &bytes, &regular) != 0) Fail(errno);
  if (journal_) journal_->NoteLength(name_, bytes);
  return bytes;
}

int16_t DataFile::Count() const {
  // Capped before narrowing: 40000 records would otherwise turn into -25536.
  return static_cast<int16_t>(std::min(RecordCountFor(Bytes(), length_), 32767L));
}

bool DataFile::Oversized() const { return RecordCountFor(Bytes(), length_) > 32767; }

void DataFile::ReadFile(off_t at, uint8_t* out, size_t n) const {
  const ssize_t got = storage_->Read(fd_, out, n, at);
  if (got < 0) Fail(errno);
  // Beyond the end the rest is zero bytes.
  if (static_cast<size_t>(got) < n) std::memset(out + got, 0, n - static_cast<size_t>(got));
}

// Record 3 of 128 bytes starts at offset 256. Numbers outside 1 to 32767 throw before any offset
// is used.
static off_t RecordOffset(long n, size_t length, const std::string& name) {
  if (n < 1 || n > 32767) throw DamagedRecord("Bad record number " + std::to_string(n) + " in " + name);
  return static_cast<off_t>(n - 1) * static_cast<off_t>(length);
}

void DataFile::ReadBytes(long n, uint8_t* out) const { ReadBytes(n, 1, out); }

void DataFile::ReadBytes(long first, long count, uint8_t* out) const {
  if (count < 1) return;
  off_t at = RecordOffset(first, length_, name_);
  // Called only for its check of the last record, so a range running past 32767 is refused whole.
  RecordOffset(first + count - 1, length_, name_);
  size_t n = length_ * static_cast<size_t>(count);
  // An absent file reads as zero bytes, as the part of a file beyond its end does.
  if (fd_ < 0 && !absent_.empty() && !(createAtCommit_ && Staged()))
    return static_cast<void>(std::memset(out, 0, n));
  if (!createAtCommit_) CheckOpen();
  if (StagedFile* staged = Staged()) {
    staged->Read(at, out, n, [this](off_t a, uint8_t* o, size_t k) { ReadFile(a, o, k); });
    return;
  }
  ReadFile(at, out, n);
}

// With no transaction open it starts one, calls itself inside it and commits; if the change
// throws, Commit is not reached. In an open transaction the change is applied to the staged state
// and left for that transaction's commit.
template <class Change>
void DataFile::Stage(const char* what, Change change) {
  if (!journal_->Active()) {
    Transaction own(*journal_, std::string(what) + " " + name_);
    Stage(what, change);
    own.Commit();
    return;
  }
  StagedFile* staged = Staged();
  if (!staged) {
    off_t bytes = fd_ >= 0 ? DiskLength() : 0;
    staged = &journal_->Stage(name_, bytes);
    staged_ = staged;
    stagedGeneration_ = journal_->Generation();
  }
  change(*staged);
}

void DataFile::WriteBytes(long n, const uint8_t* bytes) { WriteBytes(n, 1, bytes); }

void DataFile::WriteBytes(long first, long count, const uint8_t* bytes) {
  if (count < 1) return;
  CheckWritable();
  off_t at = RecordOffset(first, length_, name_);
  RecordOffset(first + count - 1, length_, name_);
  size_t n = length_ * static_cast<size_t>(count);
  if (journal_) return Stage("change to", [&](StagedFile& f) { f.Write(at, bytes, n); });
  if (storage_->Write(fd_, bytes, n, at) < 0) Fail(errno);
}

void DataFile::AppendCopies(const DataFile& source, const uint8_t* sourceRecords,
                            const std::vector<uint32_t>& records) {
  if (records.empty()) return;
  CheckWritable();
  // Count rounds, so a ragged tail can be overwritten: 300 bytes of 128-byte records count as 2,
  // and copies start at offset 256.
  const long first = Count() + 1;
  const long count = static_cast<long>(records.size());
  off_t at = RecordOffset(first, length_, name_);
  RecordOffset(first + count - 1, length_, name_);
  std::vector<uint8_t> bytes(length_ * records.size());
  for (size_t i = 0; i < records.size(); ++i)
    std::memcpy(bytes.data() + i * length_, sourceRecords + static_cast<size_t>(records[i]) * length_,
                length_);
  if (!journal_) {
    if (storage_->Write(fd_, bytes.data(), bytes.size(), at) < 0) Fail(errno);
    return;
  }
  // Named by record only while the source stands on disk as its bytes say.
  const bool sourceAsOnDisk =
      source.length_ == length_ && !(journal_->Active() && journal_->Staged(source.name_));
  Stage("change to", [&](StagedFile& f) {
    // Copies can be named only if they are the file's sole change and begin exactly at its end.
    // This is worked out before the write, which alters the state it looks at.
    bool fresh = sourceAsOnDisk && f.runs.empty() && f.copyRecords.empty() && f.cut < 0 && f.length == at;
    f.Write(at, bytes.data(), bytes.size());
    if (fresh) {
      f.copySource = source.name_;
      f.copyAt = at;
      f.copyRecordLength = length_;
      f.copyRecords = records;
    } else {
      f.copyRecords.clear();
    }
  });
}

void DataFile::Truncate(long n) {
  CheckWritable();
  off_t to = static_cast<off_t>(n) * static_cast<off_t>(length_);
  if (journal_) return Stage("change to", [&](StagedFile& f) { f.Truncate(to); });
  if (storage_->Truncate(fd_, to) != 0) Fail(errno);
}

// Absence is looked up now, because a staged deletion acts only at commit. lstat sees a link
// itself, so one that points nowhere can be removed too.
void DataFile::Remove(Journal& journal, const std::string& name, bool missingOk) {
  std::string actual = ResolveFileName(journal.dir(), name);
  struct stat st;
  if (::lstat((journal.dir() + "/" + actual).c_str(), &st) != 0) {
    if (errno == ENOENT && missingOk) return;
    throw FatalError(FailureText(errno) + " in " + actual);
  }
  if (!journal.Active()) {
    Transaction own(journal, "deletion of " + actual);
    journal.StageRemove(actual);
    own.Commit();
    return;
  }
  journal.StageRemove(actual);
}

// Takes effect at once, and only a missing file can be forgiven; any other failure is fatal.
void DataFile::Remove(const std::string& dir, const std::string& name, bool missingOk) {
  std::string actual = ResolveFileName(dir, name);
  if (PosixStorage().Unlink(dir + "/" + actual) != 0) {
    if (errno == ENOENT && missingOk) return;
    throw FatalError(FailureText(errno) + " in " + actual);
  }
}
