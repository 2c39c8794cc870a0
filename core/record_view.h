// A data file read whole in one call, for a procedure that walks it: a report reads the
// records of every item, in one read rather than one per record. The view reads
// through DataFile, so it sees what an open transaction staged. Writes made through it
// reach the file and the copy together; a write made to the file by other means is not
// seen, so a view lives no longer than the one procedure that made it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/datafile.h"

class RecordView {
 public:
  explicit RecordView(DataFile& file);

  // Record n as DataFile::Read gives it: beyond the end of the file, zero bytes; a record
  // number outside the data model is fatal, as there.
  template <class R>
  R Read(long n) const {
    if (n < 1 || n > 32767) return file_.Read<R>(n);
    if (n > count_) {
      uint8_t zero[R::Length] = {};
      return R::decode(zero);
    }
    return R::decode(bytes_.data() + static_cast<size_t>(n - 1) * R::Length);
  }
  // Asks the memory for record n ahead of its Read: a walk in another order than the
  // file's (a report in category order) otherwise waits for each record in turn.
  template <class R>
  void Prefetch(long n) const {
    const size_t at = n >= 1 && n <= count_ ? static_cast<size_t>(n - 1) * R::Length : 0;
    __builtin_prefetch(bytes_.data() + at);
  }
  // The records the copy holds.
  long Count() const { return count_; }
  // The bytes of record n in the copy, for a walk that reads a few fields of each record
  // rather than decoding all of them; nullptr for a record the copy does not hold (Read
  // decides what that record is).
  template <class R>
  const uint8_t* RecordBytes(long n) const {
    return n >= 1 && n <= count_ ? bytes_.data() + static_cast<size_t>(n - 1) * R::Length : nullptr;
  }
  template <class R>
  void Write(long n, const R& r) {
    file_.Write(n, r);
    if (n > count_) {
      count_ = n;
      bytes_.resize(static_cast<size_t>(n) * R::Length);
    }
    r.encode(bytes_.data() + static_cast<size_t>(n - 1) * R::Length);
  }

 private:
  DataFile& file_;
  long count_ = 0;
  std::vector<uint8_t> bytes_;
};
