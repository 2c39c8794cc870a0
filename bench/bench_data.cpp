/*
 * Builds the largest sample data set, loads the program on it, and gives the benchmarks plain file
 * calls, a journal for the limits and ways to put changed data back. A limit gathers bytes with
 * Add, and Commit writes them as one checksummed frame with one sync. SavedFiles and PutLogBack
 * bring the disk and the program's memory back together, so that the next operation starts from
 * the same state. Failed opens, reads, writes and syncs throw std::runtime_error.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "bench/bench.h"
#include "core/transaction.h"
#include "model/data_files.h"
#include "model/stock_index.h"
#include "tools/sample_data.h"

namespace {

#if defined(__x86_64__)
// Takes eight bytes a step, then the rest singly; memcpy makes the 64-bit read valid at any
// alignment. It needs a processor with SSE4.2, so FrameSum asks for that first.
[[gnu::target("sse4.2")]] uint32_t Crc32cByInstruction(const uint8_t* p, size_t n) {
  uint64_t c = 0xFFFFFFFFu;
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    c = __builtin_ia32_crc32di(c, word);
  }
  auto c32 = static_cast<uint32_t>(c);
  for (; n > 0; ++p, --n) c32 = __builtin_ia32_crc32qi(c32, *p);
  return ~c32;
}
#endif

// A sum over the frame's words where the processor has no checksum instruction.
uint32_t WordSum(const uint8_t* p, size_t n) {
  // b adds up the running values of a, so the order of the data counts: bytes 1, 2 give a = 3, b =
  // 4 and the result 7, while 2, 1 give a = 3, b = 5 and 6.
  uint32_t a = 0, b = 0;
  for (; n >= 4; p += 4, n -= 4) {
    uint32_t word;
    std::memcpy(&word, p, 4);
    a += word + b;
    b += word + a;
  }
  for (; n > 0; ++p, --n) b += a += *p;
  return a ^ b;
}

uint32_t FrameSum(const uint8_t* p, size_t n) {
#if defined(__x86_64__)
  static const bool instruction = __builtin_cpu_supports("sse4.2");
  if (instruction) return Crc32cByInstruction(p, n);
#endif
  return WordSum(p, n);
}

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

BenchData::BenchData(const std::string& d) : dir(d), h(d, nullptr, &storage), p(h.p) {
  // The sample comes first, as the files opened below are the ones it writes; the journal gets the
  // locks before the first read is held, the same order as at start-up.
  WriteSample(dir, LargestSample());
  bool alone = false;
  std::string refusal;
  if (!locks.Join(PosixStorage(), dir, "12-25-2026 09:00", alone, refusal)) Fail(refusal);
  p.journal.JoinCopies(locks, alone);
  locks.BeginRead();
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

void RawFile::DataSync() {
  if (::fdatasync(fd_) != 0) Fail("fdatasync");
}

void LimitJournal::Add(const void* bytes, size_t n) {
  const auto* b = static_cast<const uint8_t*>(bytes);
  frame_.insert(frame_.end(), b, b + n);
}

void LimitJournal::Commit(std::initializer_list<RawFile*> writes) {
  const uint32_t sum = FrameSum(frame_.data(), frame_.size());
  const auto* sumBytes = reinterpret_cast<const uint8_t*>(&sum);
  frame_.insert(frame_.end(), sumBytes, sumBytes + sizeof sum);
  // A frame that would end past 4 MiB (4194304 bytes) starts the journal again: with end_ at
  // 4194000, 400 bytes would reach 4194400, so they go to offset 0. The checkpoint must come
  // first, since the frames about to be overwritten may hold the only synced copy of their
  // changes.
  if (end_ + static_cast<off_t>(frame_.size()) > (off_t{4} << 20)) {
    Checkpoint();
    end_ = 0;
  }
  file_.Write(end_, frame_.data(), frame_.size());
  file_.DataSync();
  end_ += static_cast<off_t>(frame_.size());
  frame_.clear();
  // Each file is listed once, so a checkpoint syncs it once however many commits named it. The
  // pointers are not owned: a file must stay open until Checkpoint.
  for (RawFile* f : writes)
    if (std::find(unsynced_.begin(), unsynced_.end(), f) == unsynced_.end()) unsynced_.push_back(f);
}

void LimitJournal::Checkpoint() {
  for (RawFile* f : unsynced_) f->DataSync();
  unsynced_.clear();
}

LimitJournal& LimitCommit() {
  static LimitJournal journal(Largest().Scratch("INVENTRY.JNL"));
  return journal;
}

FileBytes Slurp(const std::string& path) {
  RawFile f(path, O_RDONLY);
  return ReadWhole(f);
}

FileBytes ReadWhole(RawFile& f) {
  FileBytes bytes(static_cast<size_t>(f.Size()));
  f.Read(0, bytes.data(), bytes.size());
  return bytes;
}

SavedFiles::SavedFiles(BenchData& d) : d_(d) {
  for (const auto& e : std::filesystem::directory_iterator(d.dir))
    if (e.is_regular_file()) {
      const FileBytes bytes = Slurp(e.path().string());
      bytes_[e.path().filename().string()].assign(bytes.begin(), bytes.end());
    }
}

void SavedFiles::PutBack() {
  // The program lets go of its files before they are replaced, and opens and loads them again at
  // the end; otherwise its tables would still describe the changed data.
  CloseDataFiles(d_.p);
  for (const auto& e : std::filesystem::directory_iterator(d_.dir)) {
    std::string name = e.path().filename().string();
    if (name == "backup") std::filesystem::remove_all(e.path());
    if (e.is_regular_file() && !bytes_.count(name)) std::filesystem::remove(e.path());
  }
  for (const auto& [name, bytes] : bytes_) {
    RawFile f(d_.Path(name), O_RDWR | O_CREAT | O_TRUNC);
    f.Write(0, bytes.data(), bytes.size());
  }
  OpenDataFiles(d_.p);
  LoadTables(d_.p);
}

MovementPosting BenchPosting(Program& p) {
  std::optional<StockMatch> match = FindStockNumber(p, KeyAt(p, BenchPostingPosition));
  return {.masterRecord = match->masterRecord,
          .item = p.files.stockMaster.Read<StockMasterRecord>(match->masterRecord),
          .fromLocation = p.StoreTable[BenchPostingFrom].abbreviation,
          .toLocation = p.StoreTable[BenchPostingTo].abbreviation,
          .invoiceNumber = 5001,
          .invoiceDate = "03-15-26"};
}

void RemoveStoreFiles(const std::string& dir) {
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    // Two characters and then MVMNT.DT2 make 11; the length is tested first because substr(2)
    // throws on a one-character name.
    if (name.size() == 11 && name.substr(2) == "MVMNT.DT2") std::filesystem::remove(e.path());
  }
}

void PutLogBack(BenchData& d, const std::vector<MovementRecord>& moves) {
  Program& p = d.p;
  RemoveStoreFiles(d.dir);
  Transaction setup(p.journal, "bench setup");
  p.files.movementLog.Truncate(0);
  // Records count from 1: three moves become records 1 to 3 and MovementCount 3. That count is 16
  // bits wide, so moves may hold at most 32767.
  for (size_t i = 0; i < moves.size(); ++i) p.files.movementLog.Write(static_cast<long>(i + 1), moves[i]);
  setup.Commit();
  p.MovementCount = static_cast<int16_t>(moves.size());
  p.journal.Checkpoint();
}

std::string KeyAt(const Program& p, int position) { return TrimRight(p.StockIndex[position].stockNumber); }
