// The category (group) and manufacturer code files. The two are twins that differ only
// in what a CodeFile holds: the file, its count and the code's width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/inventory.h"

// A code record of either file: the code (codeWidth bytes) and the description (25).
struct CodeRecord {
  std::string code;
  std::string description;
  bool operator==(const CodeRecord&) const = default;
};

struct CodeFile {
  DataFile DataFiles::*file;  // CATCD.DT2 or MANCD.DT2
  int16_t Inventory::*count;  // CategoryCount or ManufacturerCount
  size_t codeWidth;           // 2 or 3
  // Record n of the file, through the record type's own codec.
  CodeRecord (*read)(const DataFile& file, long n);
  void (*write)(DataFile& file, long n, const CodeRecord& record);
};

extern const CodeFile CategoryCodeFile;
extern const CodeFile ManufacturerCodeFile;
