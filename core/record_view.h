// A data file read whole in one call, for a procedure that walks it: a report reads the
// records of every item, in one read rather than one per record. The view reads
// through DataFile, so it sees what an open transaction staged. Writes made through it
// reach the file and the copy together; a write made to the file by other means is not
// seen, so a view lives no longer than the one procedure that made it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "core/datafile.h"

// An allocator whose elements made without a value are left as they are, not zeroed.
template <class T>
struct DefaultInitialised : std::allocator<T> {
  DefaultInitialised() = default;
  template <class U>
  DefaultInitialised(const DefaultInitialised<U>&) noexcept {}
  template <class U>
  struct rebind {
    using other = DefaultInitialised<U>;
  };
  template <class U>
  void construct(U* p) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
};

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
      // The records between the old end and this one read as zero bytes, as in the file.
      const size_t had = bytes_.size();
      count_ = n;
      bytes_.resize(static_cast<size_t>(n) * R::Length);
      std::memset(bytes_.data() + had, 0, bytes_.size() - had);
    }
    r.encode(bytes_.data() + static_cast<size_t>(n - 1) * R::Length);
  }

 private:
  DataFile& file_;
  long count_ = 0;
  // Made without a value: the read that fills the copy writes every byte (what lies
  // beyond the file's end as zeros), and zeroing a store file's copy first would cost
  // another pass over it while other terminals' commits wait for the read.
  std::vector<uint8_t, DefaultInitialised<uint8_t>> bytes_;
};
