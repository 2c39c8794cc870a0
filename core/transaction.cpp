#include "core/transaction.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "core/failure_text.h"
#include "core/platform.h"

// INVENTRY.JNL is a sequence of frames, one per commit, little-endian throughout:
//
//   offset  width  field
//   0       8      magic "INVJNL02"
//   8       4      body length in bytes
//   12      4      CRC-32 of the body
//   16      ...    body:
//                    u16 length + text   what was being done, for the user
//                    u32 file count, then per file:
//                      u16 length + text   file name in the data directory
//                      i64 cut             truncate to this first, or -1
//                      i64 length          its length at the end
//                      u32 run count, then per run: i64 offset, u32 size, the bytes
//                      u32 copy count, and when not 0: u16 length + text (the source
//                        file), i64 offset, u32 record length, then per copy the u32
//                        record index (from 0) in the source; the copies are written
//                        one after the other from the offset
//                    u32 removed count, then per removed file: u16 length + text
//   16+n    8      commit mark "INVJNLOK"
//
// Every entry is absolute (bytes at an offset, a length), so applying a frame twice, or
// after part of it was applied, gives the same files. A last frame cut short or without
// its mark never committed (its sync never returned): it is a torn tail, ignored.
// A complete frame whose checksum fails is damage.

namespace {

constexpr char Magic[8] = {'I', 'N', 'V', 'J', 'N', 'L', '0', '2'};
constexpr char CommitMark[8] = {'I', 'N', 'V', 'J', 'N', 'L', 'O', 'K'};
constexpr size_t HeaderLength = 16;
constexpr size_t MarkLength = 8;
// No record number goes past 16 bits, and no record is longer than this.
constexpr off_t MaxRecords = 32767;
constexpr off_t LongestRecord = 147;
// A frame describes at most every byte of a few whole files: anything longer is damage,
// and a replay never holds more than one frame in memory.
constexpr uint32_t MaxFrameBody = 64u << 20;
// The journal grows in zero bytes written with a commit, in steps of this much: the
// commits between two growths change only bytes inside the file, and their syncs need not
// write its length too. A commit of up to a step leaves room for several more like it
// (a re-sort's frames would otherwise grow the file at most of their commits); a larger
// one, the zero-out's, grows it by what it needs.
constexpr off_t GrowBy = 64 << 10;
constexpr off_t FramesOfRoom = 8;

// CRC-32 (the zlib one), eight bytes a step: a close-out's journal runs to megabytes.
const std::array<std::array<uint32_t, 256>, 8> CrcTables = [] {
  std::array<std::array<uint32_t, 256>, 8> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][i] = c;
  }
  for (uint32_t i = 0; i < 256; ++i)
    for (int k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  return t;
}();

uint32_t Crc32(const uint8_t* p, size_t n) {
  const auto& t = CrcTables;
  uint32_t c = 0xFFFFFFFFu;
  for (; n >= 8; p += 8, n -= 8) {
    uint32_t lo = c ^ (p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
    c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][p[4]] ^
        t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
  }
  for (; n > 0; ++p, --n) c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

struct Out {
  std::vector<uint8_t>& b;
  void u(uint64_t v, int width) {
    for (int i = 0; i < width; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void text(const std::string& s) {
    u(s.size(), 2);
    b.insert(b.end(), s.begin(), s.end());
  }
};

// Reads the body; any read past its end or implausible value marks it bad.
struct In {
  const uint8_t* p;
  size_t n;
  size_t at = 0;
  bool bad = false;
  uint64_t u(int width) {
    if (n - at < static_cast<size_t>(width)) {
      bad = true;
      return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < width; ++i) v |= static_cast<uint64_t>(p[at + i]) << (8 * i);
    at += static_cast<size_t>(width);
    return v;
  }
  const uint8_t* bytes(size_t k) {
    if (n - at < k) {
      bad = true;
      return nullptr;
    }
    const uint8_t* r = p + at;
    at += k;
    return r;
  }
  std::string text() {
    size_t k = u(2);
    const uint8_t* r = bytes(k);
    return r ? std::string(reinterpret_cast<const char*>(r), k) : std::string();
  }
};

bool AllZero(const uint8_t* p, size_t n) {
  return std::all_of(p, p + n, [](uint8_t b) { return b == 0; });
}

// A name the journal may touch: a plain file of the data directory.
bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

void StagedFile::Write(off_t at, const uint8_t* bytes, size_t n) {
  copyRecords.clear();  // any other change: the journal holds the bytes
  off_t end = at + static_cast<off_t>(n);
  length = std::max(length, end);
  // The common case, an append: it extends the last run.
  if (!runs.empty()) {
    auto& [start, last] = *runs.rbegin();
    if (start + static_cast<off_t>(last.size()) == at) {
      last.insert(last.end(), bytes, bytes + n);
      return;
    }
  }
  // Every run that overlaps or touches [at, end) becomes part of one new run.
  auto first = runs.upper_bound(at);
  if (first != runs.begin()) {
    auto before = std::prev(first);
    if (before->first + static_cast<off_t>(before->second.size()) >= at) first = before;
  }
  off_t from = at, to = end;
  auto last = first;
  for (; last != runs.end() && last->first <= end; ++last) {
    from = std::min(from, last->first);
    to = std::max(to, last->first + static_cast<off_t>(last->second.size()));
  }
  std::vector<uint8_t> merged(static_cast<size_t>(to - from));
  for (auto it = first; it != last; ++it)
    std::copy(it->second.begin(), it->second.end(), merged.begin() + (it->first - from));
  std::memcpy(merged.data() + (at - from), bytes, n);
  runs.erase(first, last);
  runs.emplace(from, std::move(merged));
}

void StagedFile::Truncate(off_t to) {
  copyRecords.clear();
  if (cut < 0 || to < cut) cut = to;
  length = to;
  while (!runs.empty() && runs.rbegin()->first >= to) runs.erase(std::prev(runs.end()));
  if (!runs.empty()) {
    auto& [start, last] = *runs.rbegin();
    if (start + static_cast<off_t>(last.size()) > to) last.resize(static_cast<size_t>(to - start));
  }
}

bool StagedFile::CopiesOnly() const {
  if (copyRecords.empty() || cut >= 0 || runs.size() != 1) return false;
  auto& [at, bytes] = *runs.begin();
  return at == copyAt && bytes.size() == copyRecords.size() * copyRecordLength &&
         length == at + static_cast<off_t>(bytes.size());
}

StagedFile* Journal::Staged(const std::string& name) {
  if (depth_ == 0) return nullptr;
  auto it = files_.find(name);
  return it == files_.end() ? nullptr : &it->second;
}

StagedFile& Journal::Stage(const std::string& name, off_t length) {
  auto [it, added] = files_.try_emplace(name);
  if (added) {
    it->second.base = it->second.length = length;
    order_.push_back(name);
    // Written again after it was removed: it is a new file, not the one removed.
    auto r = std::find(removed_.begin(), removed_.end(), name);
    if (r != removed_.end()) {
      removed_.erase(r);
      it->second.Truncate(0);
    }
  }
  return it->second;
}

void Journal::StageRemove(const std::string& name) {
  ++generation_;
  if (files_.erase(name)) order_.erase(std::find(order_.begin(), order_.end(), name));
  if (std::find(removed_.begin(), removed_.end(), name) == removed_.end()) removed_.push_back(name);
}

Journal::ResetOnExit::~ResetOnExit() {
  ++j.generation_;
  j.files_.clear();
  j.order_.clear();
  j.removed_.clear();
  j.what_.clear();
}

Journal::~Journal() {
  try {
    if (!broken_) Close();
  } catch (...) {
    // The run is ending on a failure already shown; the journal stays for the next start.
  }
  CloseFds();
}

void Journal::Begin(const std::string& what) {
  if (depth_ == 0) BeginTurn();
  if (depth_++ == 0) what_ = what;
}

void Journal::BeginTurn() {
  if (!locks_ || turns_++ > 0) return;

  try {
    if (!locks_->TryWriter()) {
      // Not while holding a read: the writer we wait for waits for our readers to go.
      int reads = locks_->PauseReads();
      struct Resume {
        FolderLocks& l;
        int reads;
        ~Resume() { l.ResumeReads(reads); }
      } resume{*locks_, reads};
      while (!locks_->TryWriter()) {
        if (wait_) {
          if (!wait_(locks_->WriterHolder())) throw GaveUpWaiting();
        } else {
          struct timespec pause {
            0, 10 * 1000 * 1000
          };
          ::nanosleep(&pause, nullptr);
        }
      }
    }
    FolderHeader h = locks_->ReadHeader();
    if (h.counter != seen_) Moved(h);
    if (h.applying) FinishForeign();
  } catch (...) {
    turns_ = 0;
    locks_->ReleaseWriter();
    throw;
  }
}

void Journal::EndTurn() {
  if (!locks_ || turns_ == 0) return;
  if (--turns_ == 0) locks_->ReleaseWriter();
}

void Journal::CatchUp() {
  if (!locks_) return;
  locks_->BeginRead();
  struct Done {
    FolderLocks& l;
    ~Done() { l.EndRead(); }
  } done{*locks_};
  FolderHeader h = locks_->ReadHeader();
  if (h.applying && turns_ == 0 && locks_->TryWriter()) {
    // Its writer is gone (it would hold the write lock): the commit is finished here.
    ++turns_;
    struct End {
      Journal& j;
      ~End() { j.EndTurn(); }
    } end{*this};
    h = locks_->ReadHeader();
    if (h.counter != seen_) Moved(h);
    if (h.applying) FinishForeign();
    return;
  }
  if (h.counter != seen_) Moved(h);
}

void Journal::StartShared() {
  if (!locks_) return;
  FolderHeader h = locks_->ReadHeader();
  h.journalEnd = 0;
  h.applying = false;
  ++h.counter;
  // The recovery that follows may change any file.
  h.changed.fill(h.counter);
  locks_->WriteHeader(h);
  seen_ = h.counter;
  seenNames_ = h.names;
  changed_ = h.changed;
}

std::string Journal::JoinCopies(FolderLocks& locks, bool alone) {
  Share(&locks);
  if (!alone) {
    CatchUp();
    return "";
  }
  // No other copy runs, and none can join until this one has recovered.
  StartShared();
  std::string completed = Recover();
  locks.Share();
  return completed;
}

void Journal::Moved(const FolderHeader& h) {
  movedSince_ = seen_;
  changed_ = h.changed;
  CloseFds();
  end_ = static_cast<off_t>(h.journalEnd);
  allocated_ = 0;
  tailUnknown_ = false;
  seen_ = h.counter;
  namesMoved_ = h.names != seenNames_;
  seenNames_ = h.names;
  foreign_ = true;
  namesChanged_ = true;
  unsynced_.clear();
  // A copy: the hook may set itself again while it runs.
  if (std::function<void()> moved = moved_) moved();
}

void Journal::FinishForeign() {
  const uint64_t since = seen_, namesSince = seenNames_;
  locks_->BeginApply();
  struct Done {
    FolderLocks& l;
    ~Done() { l.EndApply(); }
  } done{*locks_};
  CloseFds();
  end_ = 0;
  allocated_ = 0;
  foreign_ = true;
  Recover();
  // Recover leaves no journal, whether or not the gone copy had made one; the files it
  // finished may have been made or removed.
  end_ = 0;
  ++seen_;
  ++seenNames_;
  // Which files the commit changed is in the journal it replayed, now gone.
  changed_.fill(seen_);
  WriteHeader(false);
  // For this copy as well, everything it read before may have changed.
  seen_ = since;
  seenNames_ = namesSince;
  Moved(locks_->ReadHeader());
}

bool Journal::Changed(const std::string& name) const {
  return changed_[FolderHeader::SlotOf(name)] > movedSince_;
}

void Journal::WriteHeader(bool applying) {
  if (!locks_) return;
  FolderHeader h;
  h.counter = seen_;
  h.journalEnd = static_cast<uint64_t>(end_);
  h.applying = applying;
  h.names = seenNames_;
  h.changed = changed_;
  locks_->WriteHeader(h);
}

void Journal::SyncFolderFiles() {
  DIR* d = ::opendir(dir_.c_str());
  if (!d) Fail(dir_);
  struct Closer {
    DIR* d;
    ~Closer() { ::closedir(d); }
  } closer{d};
  std::vector<std::string> names;
  while (struct dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == ".." || name == FileName || name == FolderLocks::FileName) continue;
    if (e->d_type == DT_REG || e->d_type == DT_UNKNOWN) names.push_back(name);
  }
  for (const std::string& name : names) {
    int fd = storage_.Open(dir_ + "/" + name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0);
    if (fd < 0) continue;  // gone, or no plain file: nothing of ours to sync
    off_t length = 0;
    bool regular = false;
    int r = storage_.Size(fd, &length, &regular) == 0 && regular ? storage_.Sync(fd) : 0;
    int err = errno;
    storage_.Close(fd);
    errno = err;
    if (r != 0) Fail(name);
  }
}

void Journal::Fail(const std::string& name) { throw FatalError(FailureText(errno) + " in " + name); }

off_t Journal::Limit(const std::string& name) const {
  return limit_ ? limit_(name) : MaxRecords * LongestRecord;
}

bool Journal::HoldsChanges(const std::string& dir) {
  struct stat st;
  return ::lstat((dir + "/" + FileName).c_str(), &st) == 0 && (st.st_size > 0 || !S_ISREG(st.st_mode));
}

std::vector<uint8_t> Journal::Encode() const {
  size_t size = HeaderLength + MarkLength + 64 + what_.size();
  for (auto& [name, f] : files_) {
    size += 64 + name.size() + f.copySource.size() + 4 * f.copyRecords.size();
    if (!f.CopiesOnly())
      for (auto& [at, bytes] : f.runs) size += 12 + bytes.size();
  }
  for (const std::string& name : removed_) size += 2 + name.size();
  std::vector<uint8_t> b;
  b.reserve(size);
  b.resize(HeaderLength);
  Out o{b};
  o.text(what_);
  o.u(order_.size(), 4);
  for (const std::string& name : order_) {
    const StagedFile& f = files_.at(name);
    o.text(name);
    o.u(static_cast<uint64_t>(f.cut), 8);
    o.u(static_cast<uint64_t>(f.length), 8);
    if (f.CopiesOnly()) {
      o.u(0, 4);
      o.u(f.copyRecords.size(), 4);
      o.text(f.copySource);
      o.u(static_cast<uint64_t>(f.copyAt), 8);
      o.u(f.copyRecordLength, 4);
      for (uint32_t r : f.copyRecords) o.u(r, 4);
      continue;
    }
    o.u(f.runs.size(), 4);
    for (auto& [at, bytes] : f.runs) {
      o.u(static_cast<uint64_t>(at), 8);
      o.u(bytes.size(), 4);
      b.insert(b.end(), bytes.begin(), bytes.end());
    }
    o.u(0, 4);
  }
  o.u(removed_.size(), 4);
  for (const std::string& name : removed_) o.text(name);
  std::memcpy(b.data(), Magic, 8);
  size_t body = b.size() - HeaderLength;
  uint32_t crc = Crc32(b.data() + HeaderLength, body);
  for (int i = 0; i < 4; ++i) {
    b[8 + i] = static_cast<uint8_t>(body >> (8 * i));
    b[12 + i] = static_cast<uint8_t>(crc >> (8 * i));
  }
  b.insert(b.end(), CommitMark, CommitMark + MarkLength);
  return b;
}

int Journal::FileFd(const std::string& name) {
  auto it = fds_.find(name);
  if (it != fds_.end()) return it->second;
  std::string path = dir_ + "/" + name;
  int fd = storage_.Open(path, O_RDWR | O_NONBLOCK, 0);
  // Never through a dangling link: O_EXCL does not follow one.
  if (fd < 0 && errno == ENOENT) {
    fd = storage_.Open(path, O_RDWR | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) namesChanged_ = renamed_ = true;
  }
  if (fd < 0) Fail(name);
  off_t length = 0;
  bool regular = false;
  if (storage_.Size(fd, &length, &regular) != 0 || !regular) {
    int err = regular ? errno : EINVAL;
    storage_.Close(fd);
    errno = err;
    Fail(name);
  }
  fds_.emplace(name, fd);
  return fd;
}

void Journal::Forget(const std::string& name) {
  auto it = fds_.find(name);
  if (it == fds_.end()) return;
  storage_.Close(it->second);
  fds_.erase(it);
  unsynced_.erase(name);
  lengths_.erase(name);
}

bool Journal::KnownLength(const std::string& name, off_t& length) const {
  if (!locks_ || turns_ == 0) return false;
  auto it = lengths_.find(name);
  if (it == lengths_.end()) return false;
  length = it->second;
  return true;
}

void Journal::NoteLength(const std::string& name, off_t length) {
  if (locks_ && turns_ > 0) lengths_[name] = length;
}

void Journal::CloseFds() {
  lengths_.clear();
  for (auto& [name, fd] : fds_) storage_.Close(fd);
  fds_.clear();
  if (fd_ >= 0) storage_.Close(fd_);
  fd_ = -1;
}

bool Journal::Apply(bool syncFirst, bool skipWhatIsThere) {
  Storage& s = storage_;
  bool changed = false;
  // Whether [at, at + n) of the file already holds `bytes`: a replay after a run that
  // was cut short only once its writes were done finds them there.
  auto there = [&](int fd, const uint8_t* bytes, size_t n, off_t at) {
    if (!skipWhatIsThere) return false;
    std::vector<uint8_t> now(n);
    return s.Read(fd, now.data(), n, at) == static_cast<ssize_t>(n) &&
           std::equal(now.begin(), now.end(), bytes);
  };
  for (const std::string& name : order_) {
    const StagedFile& f = files_.at(name);
    // The length the file was staged from is the file's when this copy knew it and has
    // had the file open since: then the writes below end where they can be worked out.
    off_t known = -1;
    const bool lengthKnown =
        !skipWhatIsThere && fds_.count(name) && KnownLength(name, known) && known == f.base;
    lengths_.erase(name);
    int fd = FileFd(name);
    unsynced_.insert(name);
    // A commit knows the length it staged from; only the replay asks the file.
    off_t before = f.base;
    bool isRegular = true;
    if (skipWhatIsThere && s.Size(fd, &before, &isRegular) != 0) Fail(name);
    if (f.cut >= 0 && (!skipWhatIsThere || f.cut < before)) {
      if (s.Truncate(fd, f.cut) != 0) Fail(name);
      changed = true;
    }
    // Runs a little apart go out as one write of the span, the bytes between read back
    // first: a zero-out changes one record in every fifteen.
    constexpr off_t NearGap = 4096;
    for (auto it = f.runs.begin(); it != f.runs.end();) {
      auto last = it;
      off_t from = it->first, to = it->first + static_cast<off_t>(it->second.size());
      for (auto next = std::next(it); next != f.runs.end() && next->first - to <= NearGap; ++next) {
        last = next;
        to = next->first + static_cast<off_t>(next->second.size());
      }
      if (last == it) {
        if (!there(fd, it->second.data(), it->second.size(), it->first)) {
          if (s.Write(fd, it->second.data(), it->second.size(), it->first) !=
              static_cast<ssize_t>(it->second.size()))
            Fail(name);
          changed = true;
        }
        ++it;
        continue;
      }
      std::vector<uint8_t> span(static_cast<size_t>(to - from));
      if (s.Read(fd, span.data(), span.size(), from) < 0) Fail(name);
      const std::vector<uint8_t> read = span;
      for (auto r = it; r != std::next(last); ++r)
        std::copy(r->second.begin(), r->second.end(), span.begin() + (r->first - from));
      if (!skipWhatIsThere || span != read) {
        if (s.Write(fd, span.data(), span.size(), from) != static_cast<ssize_t>(span.size())) Fail(name);
        changed = true;
      }
      it = std::next(last);
    }
    off_t now = f.cut >= 0 ? f.cut : before;
    if (!f.runs.empty())
      now = std::max(now, f.runs.rbegin()->first + static_cast<off_t>(f.runs.rbegin()->second.size()));
    bool regular = true;
    if (!lengthKnown && s.Size(fd, &now, &regular) != 0) Fail(name);
    if (now != f.length) {
      if (s.Truncate(fd, f.length) != 0) Fail(name);
      changed = true;
    }
    if (before != f.length) changed = true;
    NoteLength(name, f.length);
  }
  if (syncFirst)
    for (const std::string& name : order_) {
      if (s.Sync(fds_.at(name)) != 0) Fail(name);
      unsynced_.erase(name);
    }
  for (const std::string& name : removed_) {
    Forget(name);
    lengths_.erase(name);
    if (s.Unlink(dir_ + "/" + name) == 0)
      changed = true;
    else if (errno != ENOENT)
      Fail(name);
    namesChanged_ = renamed_ = true;
  }
  return changed;
}

void Journal::OpenJournal() {
  if (fd_ >= 0) return;
  std::string path = dir_ + "/" + FileName;
  // As private as the data files it describes.
  mode_t mode = 0666;
  struct stat st;
  if (!modeFrom_.empty() && ::stat((dir_ + "/" + modeFrom_).c_str(), &st) == 0) mode = st.st_mode & 07777;
  struct stat before;
  bool existed = ::lstat(path.c_str(), &before) == 0;
  int fd = storage_.Open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK, mode);
  if (fd < 0) Fail(FileName);
  off_t length = 0;
  bool regular = false;
  // Another copy's journal is appended to where its last commit ended; anything after
  // that, or a journal with no commit, holds nothing.
  if (storage_.Size(fd, &length, &regular) != 0 || !regular || length < end_ ||
      (length > end_ && end_ == 0 && storage_.Truncate(fd, 0) != 0)) {
    int err = !regular || length < end_ ? EINVAL : errno;
    storage_.Close(fd);
    errno = err;
    Fail(FileName);
  }
  fd_ = fd;
  allocated_ = end_ == 0 ? 0 : length;
  tailUnknown_ = false;
  // A journal whose name a power cut could take away would be no journal.
  if (!existed && storage_.SyncDir(dir_) != 0) Fail(dir_);
}

void Journal::Checkpoint() {
  if (broken_) throw FatalError(std::string("The journal ") + FileName + " is still to be applied");
  BeginTurn();
  struct Done {
    Journal& j;
    ~Done() { j.EndTurn(); }
  } done{*this};
  Storage& s = storage_;
  if (foreign_) {
    broken_ = true;
    SyncFolderFiles();
    broken_ = false;
    unsynced_.clear();
    namesChanged_ = true;
    foreign_ = false;
  }
  if (!unsynced_.empty()) {
    broken_ = true;
    for (const std::string& name : unsynced_)
      if (s.Sync(fds_.at(name)) != 0) Fail(name);
    unsynced_.clear();
    broken_ = false;
  }
  if (namesChanged_) {
    broken_ = true;
    if (s.SyncDir(dir_) != 0) Fail(dir_);
    broken_ = false;
    namesChanged_ = false;
  }
  if (fd_ >= 0 || end_ > 0) {
    // No journal stands beside files that hold everything it said. The deletion needs
    // no sync: a journal that comes back after a power cut is replayed onto files that
    // already hold it, and the next journal's creation syncs the folder.
    if (fd_ >= 0) storage_.Close(fd_);
    fd_ = -1;
    end_ = 0;
    allocated_ = 0;
    tailUnknown_ = false;
    if (s.Unlink(dir_ + "/" + FileName) != 0 && errno != ENOENT) Fail(FileName);
    closedSince_ = true;
    if (locks_) {
      ++seen_;
      WriteHeader(false);
    }
  }
}

void Journal::Close() {
  if (neverWrites_ && locks_) {
    CloseFds();
    return;
  }
  Checkpoint();
  CloseFds();
  // An empty-handed start of an older copy must not meet a journal after a power cut.
  if (closedSince_ && storage_.SyncDir(dir_) != 0) Fail(dir_);
  closedSince_ = false;
}

void Journal::End(bool commit) {
  if (--depth_ > 0) return;
  struct TurnDone {
    Journal& j;
    ~TurnDone() { j.EndTurn(); }
  } turnDone{*this};
  // Whatever happens below, the next transaction starts from nothing staged.
  ResetOnExit reset{*this};
  if (!commit || (order_.empty() && removed_.empty())) return;
  bool copies = std::any_of(files_.begin(), files_.end(), [](auto& f) { return f.second.CopiesOnly(); });
  // A frame that names records of another file needs that file durable as it stands.
  if (copies)
    Checkpoint();
  else if (broken_)
    throw FatalError(std::string("The journal ") + FileName + " is still to be applied");
  std::vector<uint8_t> frame = Encode();
  OpenJournal();
  Storage& s = storage_;
  if (tailUnknown_) {
    if (s.Truncate(fd_, end_) != 0) Fail(FileName);
    tailUnknown_ = false;
  }
  const off_t frameLength = static_cast<off_t>(frame.size());
  if (end_ + frameLength > allocated_) {
    const off_t room =
        std::max(end_ + frameLength,
                 std::min(end_ + (frameLength <= GrowBy ? FramesOfRoom : 1) * frameLength, CheckpointBytes));
    allocated_ = (room + GrowBy - 1) / GrowBy * GrowBy;
    frame.resize(static_cast<size_t>(allocated_ - end_));
  }
  // Seen with no writer alive, this says the commit below may be half-written to the data
  // files: the next copy finishes it from the journal before it reads or writes.
  WriteHeader(true);
  if (s.Write(fd_, frame.data(), frame.size(), end_) != static_cast<ssize_t>(frame.size()) ||
      s.Sync(fd_) != 0) {
    tailUnknown_ = true;
    allocated_ = end_;
    Fail(FileName);
  }
  end_ += frameLength;
  // Committed: from here a failure leaves the journal for the next start to finish.
  broken_ = true;
  {
    // Readers see the files before this commit or after it, never between.
    if (locks_) locks_->BeginApply();
    struct ApplyDone {
      FolderLocks* l;
      ~ApplyDone() {
        if (l) l->EndApply();
      }
    } applyDone{locks_};
    renamed_ = false;
    Apply(copies);
    if (locks_) {
      ++seen_;
      if (renamed_) ++seenNames_;
      for (const auto* names : {&order_, &removed_})
        for (const std::string& name : *names) changed_[FolderHeader::SlotOf(name)] = seen_;
      WriteHeader(false);
    }
  }
  broken_ = false;
  if (copies || end_ >= CheckpointBytes) Checkpoint();
}

namespace {

struct Frame {
  std::string what;
  std::map<std::string, StagedFile> files;
  std::vector<std::string> order, removed;
  bool copies = false;
};

}  // namespace

std::string Journal::Recover() {
  Storage& s = storage_;
  if (s.Unlink(dir_ + "/" + PendingName) != 0 && errno != ENOENT) Fail(PendingName);
  std::string path = dir_ + "/" + FileName;
  const std::string damaged =
      std::string("The journal ") + FileName + " is damaged: it was not applied and no file was changed";
  // A pipe, a device or a link in its place is no journal of this program's; opening
  // one must not wait.
  int fd = s.Open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0);
  if (fd < 0) {
    if (errno == ENOENT) return "";
    if (errno == ELOOP) throw FatalError(damaged);
    Fail(FileName);
  }
  struct Closer {
    Storage& s;
    int fd;
    ~Closer() { s.Close(fd); }
  } closer{s, fd};
  off_t size = 0;
  bool regular = false;
  if (s.Size(fd, &size, &regular) != 0) Fail(FileName);
  if (!regular) throw FatalError(damaged);
  // No run of frames between two checkpoints comes near this.
  const off_t longest = CheckpointBytes + 2 * (static_cast<off_t>(MaxFrameBody) + HeaderLength + MarkLength);
  if (size > longest) throw FatalError(damaged);

  // Reads the frame at `at` into `frame`; false at the end (or a torn tail).
  std::vector<uint8_t> body;
  auto read = [&](off_t at, Frame& frame, off_t& next) {
    if (at >= size) return false;
    uint8_t header[HeaderLength];
    size_t have = static_cast<size_t>(std::min<off_t>(size - at, HeaderLength));
    if (s.Read(fd, header, have, at) != static_cast<ssize_t>(have)) Fail(FileName);
    auto restIsZero = [&](off_t from) {
      std::vector<uint8_t> piece(65536);
      for (off_t p = from; p < size; p += static_cast<off_t>(piece.size())) {
        size_t n = static_cast<size_t>(std::min<off_t>(size - p, static_cast<off_t>(piece.size())));
        if (s.Read(fd, piece.data(), n, p) != static_cast<ssize_t>(n)) Fail(FileName);
        if (!AllZero(piece.data(), n)) return false;
      }
      return true;
    };
    if (have < HeaderLength) {
      if (AllZero(header, have) || std::memcmp(header, Magic, std::min<size_t>(have, 8)) == 0) return false;
      throw FatalError(damaged);
    }
    if (std::memcmp(header, Magic, 8) != 0) {
      if (restIsZero(at)) return false;
      throw FatalError(damaged);
    }
    uint32_t length = 0, crc = 0;
    for (int i = 0; i < 4; ++i) {
      length |= static_cast<uint32_t>(header[8 + i]) << (8 * i);
      crc |= static_cast<uint32_t>(header[12 + i]) << (8 * i);
    }
    if (length > MaxFrameBody) throw FatalError(damaged);
    off_t end = at + static_cast<off_t>(HeaderLength + length + MarkLength);
    // Cut short: its sync never returned.
    if (end > size) return false;
    body.resize(length + MarkLength);
    if (s.Read(fd, body.data(), body.size(), at + static_cast<off_t>(HeaderLength)) !=
        static_cast<ssize_t>(body.size()))
      Fail(FileName);
    if (std::memcmp(body.data() + length, CommitMark, MarkLength) != 0) {
      if (restIsZero(end)) return false;
      throw FatalError(damaged);
    }
    if (Crc32(body.data(), length) != crc) throw FatalError(damaged);

    In in{body.data(), length};
    frame = Frame{};
    frame.what = in.text();
    for (uint64_t k = in.u(4); k > 0 && !in.bad; --k) {
      std::string name = in.text();
      StagedFile f;
      f.cut = static_cast<off_t>(in.u(8));
      f.length = static_cast<off_t>(in.u(8));
      const off_t limit = PlainName(name) ? Limit(name) : 0;
      for (uint64_t r = in.u(4); r > 0 && !in.bad; --r) {
        off_t runAt = static_cast<off_t>(in.u(8));
        size_t n = in.u(4);
        const uint8_t* bytes = in.bytes(n);
        if (runAt < 0 || runAt > limit || static_cast<off_t>(n) > limit - runAt)
          in.bad = true;
        else if (bytes)
          f.runs[runAt].assign(bytes, bytes + n);
      }
      if (uint64_t copies = in.u(4); copies > 0 && !in.bad) {
        f.copySource = in.text();
        f.copyAt = static_cast<off_t>(in.u(8));
        f.copyRecordLength = in.u(4);
        if (!PlainName(f.copySource) || f.copyRecordLength == 0 || f.copyRecordLength > LongestRecord ||
            copies > static_cast<uint64_t>(MaxRecords) || f.copyAt < 0 || f.copyAt > limit ||
            static_cast<off_t>(copies * f.copyRecordLength) > limit - f.copyAt)
          in.bad = true;
        for (uint64_t c = 0; c < copies && !in.bad; ++c) {
          uint64_t r = in.u(4);
          if (r >= static_cast<uint64_t>(MaxRecords)) in.bad = true;
          f.copyRecords.push_back(static_cast<uint32_t>(r));
        }
        frame.copies = true;
      }
      if (!PlainName(name) || f.length < 0 || f.length > limit || f.cut < -1 || f.cut > limit ||
          frame.files.count(name))
        in.bad = true;
      frame.order.push_back(name);
      frame.files[name] = std::move(f);
    }
    for (uint64_t k = in.u(4); k > 0 && !in.bad; --k) {
      frame.removed.push_back(in.text());
      if (!PlainName(frame.removed.back())) in.bad = true;
    }
    if (in.bad || in.at != in.n) throw FatalError(damaged);
    next = end;
    return true;
  };

  // Every frame is checked before the first is applied.
  Frame frame;
  off_t at = 0, next = 0;
  std::string completed;
  while (read(at, frame, next)) at = next;
  const off_t committed = at;

  ResetOnExit reset{*this};
  broken_ = true;
  for (at = 0; at < committed; at = next) {
    read(at, frame, next);
    // Records copied from another file are read from it as the replay has left it.
    for (auto& [name, f] : frame.files) {
      if (f.copyRecords.empty()) continue;
      // Gone only once the copies were synced, which happens before the removal.
      struct stat st;
      if (::lstat((dir_ + "/" + f.copySource).c_str(), &st) != 0 && errno == ENOENT) {
        struct stat target;
        if (::lstat((dir_ + "/" + name).c_str(), &target) != 0 || target.st_size < f.length)
          throw FatalError(damaged);
        f.copyRecords.clear();
        continue;
      }
      int source = FileFd(f.copySource);
      off_t sourceLength = 0;
      bool sourceRegular = true;
      if (s.Size(source, &sourceLength, &sourceRegular) != 0) Fail(f.copySource);
      std::vector<uint8_t> bytes(f.copyRecords.size() * f.copyRecordLength);
      uint8_t* out = bytes.data();
      for (uint32_t r : f.copyRecords) {
        off_t from = static_cast<off_t>(r) * static_cast<off_t>(f.copyRecordLength);
        if (from + static_cast<off_t>(f.copyRecordLength) > sourceLength) throw FatalError(damaged);
        if (s.Read(source, out, f.copyRecordLength, from) != static_cast<ssize_t>(f.copyRecordLength))
          Fail(f.copySource);
        out += f.copyRecordLength;
      }
      f.runs[f.copyAt] = std::move(bytes);
    }
    files_ = std::move(frame.files);
    order_ = std::move(frame.order);
    removed_ = std::move(frame.removed);
    // Only an operation whose replay changed a file was cut short; one whose writes were
    // all done before the run ended needs no word.
    if (Apply(frame.copies, true)) completed = frame.what;
    files_.clear();
    order_.clear();
    removed_.clear();
  }
  broken_ = false;
  // The replay asked the files; what it left is for the next look to learn.
  lengths_.clear();
  closer.fd = -1;
  s.Close(fd);
  // Only now, with the files synced, may it go.
  Checkpoint();
  if (s.Unlink(path) != 0 && errno != ENOENT) Fail(FileName);
  closedSince_ = true;
  return completed.empty() ? "" : "An interrupted " + completed + " was completed";
}

Transaction::Transaction(Journal& journal, const std::string& what) : journal_(journal) {
  journal_.Begin(what);
}

Transaction::~Transaction() {
  if (!done_) journal_.End(false);
}

void Transaction::Commit() {
  done_ = true;
  journal_.End(true);
}
