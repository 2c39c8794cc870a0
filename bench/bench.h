// Benchmarks at the largest data set. Each operation runs beside its limit, measured in
// the same run: the same bytes read and written in as few calls as the data allows, plus
// exactly the syncs the journal design needs for each commit (CommitSyncs): the journal
// file, the directory once it is renamed, each data file written, and the directory
// again after the apply. The journal's own bytes are not part of the limit. The summary
// prints the time, the limit and their ratio. Benchmarks assert nothing.
//
// Adding one: in any bench/*.cpp, write the operation and its limit as two functions of
// benchmark::State& and register them with
//   static const int registered = AddOperation("what the user does", Operation, Limit);
#pragma once

#include <benchmark/benchmark.h>
#include <sys/types.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "bench/headless.h"

using BenchFunction = void (*)(benchmark::State&);

struct OperationOptions {
  bool cpuTime = false;   // compare CPU time (the work of one key), not elapsed time
  const char* note = "";  // printed beside the ratio
};

int AddOperation(const char* name, BenchFunction operation, BenchFunction limit,
                 OperationOptions options = {});

// The largest data set, written once per run into a fresh directory, with the program
// loaded on it as start-up leaves it. Operations that change it put it back.
struct BenchData {
  explicit BenchData(const std::string& dir);
  std::string dir;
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
  off_t Size();

 private:
  int fd_;
};
void SyncDirectory(const std::string& dir);
// The syncs of one commit that wrote `files` (see above), in the order the commit makes
// them; the files are synced by the caller's descriptors.
void CommitSyncs(BenchData& d, std::initializer_list<RawFile*> files);
// The whole content of a file, read once with plain calls.
std::vector<uint8_t> Slurp(const std::string& path);

// The entry of the index at `position` as the key a user types.
std::string KeyAt(const Program& p, int position);
