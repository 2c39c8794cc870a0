// Benchmarks at the largest data set. Each operation runs beside its limit, measured in
// the same run: the same bytes read and written in as few calls as the data allows, from
// the same open files, plus the one sync crash safety needs for each commit (LimitCommit:
// the changed bytes appended to a journal that stays open, synced once, before the data
// files are written). The summary prints the time, the limit and their ratio. Benchmarks
// assert nothing.
//
// The rows named "... sqlite" run the same logical work in SQLite (WAL, synchronous=FULL)
// beside the program, alternating which goes first; the row's time is the program's, and
// its counter vs_sqlite is the program's time over SQLite's in the same run.
//
// Adding one: in any bench/*.cpp, write the operation and its limit as two functions of
// benchmark::State& and register them with
//   static const int registered = AddOperation("what the user does", Operation, Limit);
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/types.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "bench/headless.h"
#include "core/folder_lock.h"
#include "core/record_view.h"
#include "core/records.h"
#include "core/storage.h"
#include "model/movement_posting.h"

using BenchFunction = void (*)(benchmark::State&);

struct OperationOptions {
  bool cpuTime = false;   // compare CPU time (the work of one key), not elapsed time
  const char* note = "";  // printed beside the ratio
};

int AddOperation(const char* name, BenchFunction operation, BenchFunction limit,
                 OperationOptions options = {});
// A row that runs the program and SQLite side by side, timed by hand (see sqlite_bench.cpp).
int AddBeside(const char* name, BenchFunction both);

// The system's calls, with the syncs and the bytes written counted.
class CountingStorage : public Storage {
 public:
  struct Counts {
    long syncs = 0;
    long long written = 0;
  };
  Counts counts;

  int Open(const std::string& path, int flags, mode_t mode) override { return real_.Open(path, flags, mode); }
  int Close(int fd) override { return real_.Close(fd); }
  ssize_t Read(int fd, void* buf, size_t n, off_t at) override { return real_.Read(fd, buf, n, at); }
  ssize_t Write(int fd, const void* buf, size_t n, off_t at) override {
    ssize_t done = real_.Write(fd, buf, n, at);
    if (done > 0) counts.written += done;
    return done;
  }
  int Truncate(int fd, off_t length) override { return real_.Truncate(fd, length); }
  int Sync(int fd) override { return ++counts.syncs, real_.Sync(fd); }
  int Size(int fd, off_t* length, bool* regular) override { return real_.Size(fd, length, regular); }
  int Rename(const std::string& from, const std::string& to) override { return real_.Rename(from, to); }
  int Unlink(const std::string& path) override { return real_.Unlink(path); }
  int SyncDir(const std::string& dir) override { return ++counts.syncs, real_.SyncDir(dir); }
  int Lock(int fd) override { return real_.Lock(fd); }

 private:
  Storage& real_ = PosixStorage();
};

// The largest data set, written once per run into a fresh directory, with the program
// loaded on it as start-up leaves it. Operations that change it put it back.
struct BenchData {
  explicit BenchData(const std::string& dir);
  std::string dir;
  CountingStorage storage;
  // Joined as the program joins the copies of its folder: every commit takes its turn and
  // moves the counter, and the reads are held as between two keys.
  FolderLocks locks;
  HeadlessProgram h;
  Program& p;
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  // Where the limits write: a directory of their own beside the data.
  std::string Scratch(const std::string& name) const { return dir + "/limit/" + name; }
};
BenchData& Largest();

// Plain system calls, for the limits.
class RawFile {
 public:
  RawFile(const std::string& path, int flags);
  ~RawFile();
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;
  void Read(off_t at, void* out, size_t n);
  void Write(off_t at, const void* bytes, size_t n);
  void Sync();
  void DataSync();
  off_t Size();

 private:
  int fd_;
};
void SyncDirectory(const std::string& dir);

// The limits' journal: one file that stays open, reused from its start once it is large.
// A commit appends what it changes and syncs once; the data files it names are written
// after it and not synced then. Before the journal starts again from its beginning, the
// data files written since the last start are synced (their frames are about to be
// overwritten), as a checkpoint must; a limit calls Checkpoint after its loop, so that no
// file it closes stays named here. A frame ends in its checksum, as a frame must that a
// replay after a power cut can tell whole from torn; the limit's is the cheapest one a
// journal would choose, the processor's own CRC-32C where there is one.
class LimitJournal {
 public:
  explicit LimitJournal(const std::string& path) : file_(path, O_RDWR | O_CREAT) {}
  void Add(const void* bytes, size_t n);
  void Commit(std::initializer_list<RawFile*> writes);
  void Checkpoint();

 private:
  RawFile file_;
  std::vector<uint8_t> frame_;
  std::vector<RawFile*> unsynced_;
  off_t end_ = 0;
};
// The limits' journal of the data set.
LimitJournal& LimitCommit();
// A file's bytes as the program holds its copies of the files (core/record_view.h): the
// read writes every byte, so they are not zeroed first.
using FileBytes = std::vector<uint8_t, DefaultInitialised<uint8_t>>;
// The whole content of a file, read once with plain calls.
FileBytes Slurp(const std::string& path);
// The whole content of an open file, read in one call.
FileBytes ReadWhole(RawFile& f);

// The data files and the stores' movement invoice files as they are now, put back
// byte for byte with the program's files closed and loaded again.
class SavedFiles {
 public:
  explicit SavedFiles(BenchData& d);
  void PutBack();
  const std::map<std::string, std::vector<uint8_t>>& bytes() const { return bytes_; }

 private:
  BenchData& d_;
  std::map<std::string, std::vector<uint8_t>> bytes_;
};

// The posting the benchmarks make: the item at this index position, from one store line
// to another.
constexpr int BenchPostingPosition = 800, BenchPostingFrom = 2, BenchPostingTo = 7;
MovementPosting BenchPosting(Program& p);

// The stores' movement invoice files in `dir` removed.
void RemoveStoreFiles(const std::string& dir);
// The close-out's starting point: no store movement files, the log holding `moves`, on
// disk as the checkpoints after a month of postings leave it.
void PutLogBack(BenchData& d, const std::vector<MovementRecord>& moves);

// The entry of the index at `position` as the key a user types.
std::string KeyAt(const Program& p, int position);
