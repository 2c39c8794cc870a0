// Data files read whole through the storage seam and never opened for writing: the CSV
// export and the data check read the files this way, so they can neither create a
// missing file nor change one, and a test can put its own storage under them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/datafile.h"
#include "core/storage.h"

struct FileContents {
  std::string name;  // the name on disk (ResolveFileName)
  bool found = false;
  int error = 0;  // the errno of a failed open or read, 0 when none
  std::vector<uint8_t> bytes;
};

// dir/name by its resolved name. A missing file is not found and no error; anything
// that is there but cannot be read whole (a directory, a device, a failing read) is an
// error.
FileContents ReadWholeFile(Storage& storage, const std::string& dir, const std::string& name);

// The records of `bytes` by the counting rule; the part of a record beyond the end reads
// as zero bytes, as DataFile reads it.
template <class R>
std::vector<R> DecodeRecords(const std::vector<uint8_t>& bytes) {
  long count = RecordCountFor(static_cast<long long>(bytes.size()), R::Length);
  std::vector<R> out;
  out.reserve(static_cast<size_t>(count));
  for (long n = 0; n < count; ++n) {
    uint8_t record[R::Length] = {};
    size_t from = static_cast<size_t>(n) * R::Length;
    size_t take = std::min(R::Length, bytes.size() - std::min(bytes.size(), from));
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), take, record);
    out.push_back(R::decode(record));
  }
  return out;
}
