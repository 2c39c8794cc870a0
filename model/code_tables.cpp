/*
 * Binds each code file to its count, code width and record type, so that callers handle both
 * through CodeFile.
 */
#include "model/code_tables.h"

namespace {

// The record type sets the layout on file; callers see only the common CodeRecord. Each instance
// becomes a CodeFile's `read` pointer.
template <class R>
CodeRecord ReadCode(const DataFile& file, long n) {
  R r = file.Read<R>(n);
  return {r.code, r.description};
}

template <class R>
void WriteCode(DataFile& file, long n, const CodeRecord& c) {
  R r;
  r.code = c.code;
  r.description = c.description;
  file.Write(n, r);
}

}  // namespace

const CodeFile CategoryCodeFile = {
    .file = &DataFiles::categoryCodes,
    .count = &Inventory::CategoryCount,
    .codeWidth = CategoryCodeRecord::CodeWidth,
    .read = ReadCode<CategoryCodeRecord>,
    .write = WriteCode<CategoryCodeRecord>,
};

const CodeFile ManufacturerCodeFile = {
    .file = &DataFiles::manufacturerCodes,
    .count = &Inventory::ManufacturerCount,
    .codeWidth = ManufacturerCodeRecord::CodeWidth,
    .read = ReadCode<ManufacturerCodeRecord>,
    .write = WriteCode<ManufacturerCodeRecord>,
};
