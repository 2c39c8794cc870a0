#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "bench/bench.h"
#include "model/data_files.h"
#include "tools/sample_data.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

BenchData::BenchData(const std::string& d) : dir(d), h(d), p(h.p) {
  WriteSample(dir, LargestSample());
  OpenDataFiles(p);
  LoadTables(p);
}

RawFile::RawFile(const std::string& path, int flags) : fd_(::open(path.c_str(), flags | O_CLOEXEC, 0666)) {
  if (fd_ < 0) Fail("open " + path);
}

RawFile::~RawFile() { ::close(fd_); }

void RawFile::Read(off_t at, void* out, size_t n) {
  if (::pread(fd_, out, n, at) < 0) Fail("pread");
}

void RawFile::Write(off_t at, const void* bytes, size_t n) {
  if (::pwrite(fd_, bytes, n, at) != static_cast<ssize_t>(n)) Fail("pwrite");
}

void RawFile::Sync() {
  if (::fsync(fd_) != 0) Fail("fsync");
}

off_t RawFile::Size() {
  struct stat st;
  if (::fstat(fd_, &st) != 0) Fail("fstat");
  return st.st_size;
}

void SyncDirectory(const std::string& dir) {
  RawFile d(dir, O_RDONLY | O_DIRECTORY);
  d.Sync();
}

void CommitSyncs(BenchData& d, std::initializer_list<RawFile*> files) {
  RawFile(d.Scratch("INVENTRY.JNL"), O_RDWR | O_CREAT).Sync();
  SyncDirectory(d.Scratch(""));
  for (RawFile* f : files) f->Sync();
  SyncDirectory(d.Scratch(""));
}

std::vector<uint8_t> Slurp(const std::string& path) {
  RawFile f(path, O_RDONLY);
  std::vector<uint8_t> bytes(static_cast<size_t>(f.Size()));
  f.Read(0, bytes.data(), bytes.size());
  return bytes;
}

std::string KeyAt(const Program& p, int position) { return TrimRight(p.StockIndex[position].stockNumber); }
