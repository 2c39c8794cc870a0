// The lines of the movement invoice print-out: one line per record of a store's movement
// invoice file, laid out straight from the file's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/console.h"
#include "core/printer.h"
#include "core/records.h"

// The line of one movement: from, to, invoice number, stock number, the first 15
// characters of the description, quantity and date, each at its column, then the line
// end. Item by item through PrintLineOf: what the print items make of it, on any target.
void MovementLine(PrintTarget& out, const MovementRecord& r);

// The same line for the record whose MovementRecord::Length bytes start at `record`.
// A line that starts at column 1 and keeps every item at its column (the invoice number
// leaves room for the stock number) is put together in place and handed over as one
// text; any other goes through MovementLine, so both print the same characters.
void MovementLineOf(PrintTarget& out, const uint8_t* record);
// The same, laid out straight into the printer's kept bytes.
void MovementLineOf(Printer& out, const uint8_t* record);

// The records of a file's bytes by the counting rule, in file order: `bytes` up to the
// last record whole, then a record cut short with zero bytes for its missing part, as
// DataFile reads it.
class MovementRecords {
 public:
  explicit MovementRecords(const std::vector<uint8_t>& bytes);
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // Record i (from 0) of size().
  const uint8_t* operator[](size_t i) const {
    return i < whole_ ? bytes_ + i * MovementRecord::Length : last_;
  }

 private:
  const uint8_t* bytes_;
  size_t count_ = 0;
  size_t whole_ = 0;  // records that lie in `bytes` in full
  uint8_t last_[MovementRecord::Length] = {};
};
