#include "core/transaction.h"

#include <fcntl.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "core/failure_text.h"
#include "core/platform.h"

// INVENTRY.JNL, little-endian throughout:
//
//   offset  width  field
//   0       8      magic "INVJNL01"
//   8       4      body length in bytes
//   12      4      CRC-32 of the body
//   16      ...    body:
//                    u16 length + text   what was being done, for the user
//                    u32 file count, then per file:
//                      u16 length + text   file name in the data directory
//                      i64 cut             truncate to this first, or -1
//                      i64 length          its length at the end
//                      u32 run count, then per run: i64 offset, u32 size, the bytes
//                    u32 removed count, then per removed file: u16 length + text
//
// Every entry is absolute (bytes at an offset, a length), so applying it twice, or
// after part of it was applied, gives the same files.

namespace {

constexpr char Magic[8] = {'I', 'N', 'V', 'J', 'N', 'L', '0', '1'};
constexpr size_t HeaderLength = 16;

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

// A name the journal may touch: a plain file of the data directory.
bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

void StagedFile::Write(off_t at, const uint8_t* bytes, size_t n) {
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
  if (cut < 0 || to < cut) cut = to;
  length = to;
  while (!runs.empty() && runs.rbegin()->first >= to) runs.erase(std::prev(runs.end()));
  if (!runs.empty()) {
    auto& [start, last] = *runs.rbegin();
    if (start + static_cast<off_t>(last.size()) > to) last.resize(static_cast<size_t>(to - start));
  }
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

void Journal::Begin(const std::string& what) {
  if (depth_++ == 0) what_ = what;
}

void Journal::Fail(const std::string& name) const { throw FatalError(FailureText(errno) + " in " + name); }

std::vector<uint8_t> Journal::Encode() const {
  size_t size = HeaderLength + 64 + what_.size();
  for (auto& [name, f] : files_) {
    size += 32 + name.size();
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
    o.u(f.runs.size(), 4);
    for (auto& [at, bytes] : f.runs) {
      o.u(static_cast<uint64_t>(at), 8);
      o.u(bytes.size(), 4);
      b.insert(b.end(), bytes.begin(), bytes.end());
    }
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
  return b;
}

void Journal::Apply(const std::vector<std::string>& order, bool removesDir) {
  Storage& s = storage_;
  for (const std::string& name : order) {
    const StagedFile& f = files_.at(name);
    std::string path = dir_ + "/" + name;
    int fd = s.Open(path, O_RDWR, 0);
    // Never through a dangling link: O_EXCL does not follow one.
    if (fd < 0 && errno == ENOENT) fd = s.Open(path, O_RDWR | O_CREAT | O_EXCL, 0666);
    if (fd < 0) Fail(name);
    auto check = [&](bool ok) {
      if (ok) return;
      int err = errno;
      s.Close(fd);
      errno = err;
      Fail(name);
    };
    if (f.cut >= 0) check(s.Truncate(fd, f.cut) == 0);
    for (auto& [at, bytes] : f.runs)
      check(s.Write(fd, bytes.data(), bytes.size(), at) == static_cast<ssize_t>(bytes.size()));
    off_t now = 0;
    bool regular = true;
    check(s.Size(fd, &now, &regular) == 0);
    if (now != f.length) check(s.Truncate(fd, f.length) == 0);
    check(s.Sync(fd) == 0);
    s.Close(fd);
  }
  for (const std::string& name : removed_)
    if (s.Unlink(dir_ + "/" + name) != 0 && errno != ENOENT) Fail(name);
  if ((removesDir || !order.empty()) && s.SyncDir(dir_) != 0) Fail(dir_);
}

void Journal::End(bool commit) {
  if (--depth_ > 0) return;
  // Whatever happens below, the next transaction starts from nothing staged.
  ResetOnExit reset{*this};
  if (commit && (!order_.empty() || !removed_.empty())) {
    Storage& s = storage_;
    std::vector<uint8_t> image = Encode();
    std::string pending = dir_ + "/" + PendingName;
    std::string committed = dir_ + "/" + FileName;
    int fd = s.Open(pending, O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW, 0666);
    if (fd < 0) Fail(PendingName);
    bool ok =
        s.Write(fd, image.data(), image.size(), 0) == static_cast<ssize_t>(image.size()) && s.Sync(fd) == 0;
    int err = errno;
    s.Close(fd);
    errno = err;
    if (!ok) Fail(PendingName);
    if (s.Rename(pending, committed) != 0) Fail(PendingName);
    if (s.SyncDir(dir_) != 0) Fail(dir_);
    // Committed: from here a failure leaves the journal for the next start to finish.
    Apply(order_, !removed_.empty());
    if (s.Unlink(committed) != 0) Fail(FileName);
  }
}

std::string Journal::Recover() {
  Storage& s = storage_;
  if (s.Unlink(dir_ + "/" + PendingName) != 0 && errno != ENOENT) Fail(PendingName);
  int fd = s.Open(dir_ + "/" + FileName, O_RDONLY | O_NOFOLLOW, 0);
  if (fd < 0) {
    if (errno == ENOENT) return "";
    Fail(FileName);
  }
  off_t size = 0;
  bool regular = false;
  std::vector<uint8_t> image;
  if (s.Size(fd, &size, &regular) == 0 && regular) {
    image.resize(static_cast<size_t>(size));
    if (size > 0 && s.Read(fd, image.data(), image.size(), 0) != size) image.clear();
  }
  s.Close(fd);

  const std::string damaged =
      std::string("The journal ") + FileName + " is damaged: it was not applied and no file was changed";
  if (image.size() < HeaderLength || std::memcmp(image.data(), Magic, 8) != 0) throw FatalError(damaged);
  uint32_t body = 0, crc = 0;
  for (int i = 0; i < 4; ++i) {
    body |= static_cast<uint32_t>(image[8 + i]) << (8 * i);
    crc |= static_cast<uint32_t>(image[12 + i]) << (8 * i);
  }
  if (body != image.size() - HeaderLength || Crc32(image.data() + HeaderLength, body) != crc)
    throw FatalError(damaged);

  In in{image.data() + HeaderLength, body};
  std::string what = in.text();
  std::map<std::string, StagedFile> files;
  std::vector<std::string> order, removed;
  for (uint64_t k = in.u(4); k > 0 && !in.bad; --k) {
    std::string name = in.text();
    StagedFile f;
    f.cut = static_cast<off_t>(in.u(8));
    f.length = static_cast<off_t>(in.u(8));
    for (uint64_t r = in.u(4); r > 0 && !in.bad; --r) {
      off_t at = static_cast<off_t>(in.u(8));
      size_t n = in.u(4);
      const uint8_t* bytes = in.bytes(n);
      if (bytes && at >= 0) f.runs[at].assign(bytes, bytes + n);
      if (at < 0) in.bad = true;
    }
    if (!PlainName(name) || f.length < 0 || f.cut < -1 || files.count(name)) in.bad = true;
    order.push_back(name);
    files[name] = std::move(f);
  }
  for (uint64_t k = in.u(4); k > 0 && !in.bad; --k) {
    removed.push_back(in.text());
    if (!PlainName(removed.back())) in.bad = true;
  }
  if (in.bad || in.at != in.n) throw FatalError(damaged);

  files_ = std::move(files);
  order_ = std::move(order);
  removed_ = std::move(removed);
  ResetOnExit reset{*this};
  Apply(order_, !removed_.empty());
  if (s.Unlink(dir_ + "/" + FileName) != 0) Fail(FileName);
  return "An interrupted " + what + " was completed";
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
