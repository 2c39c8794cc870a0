// A line of a code file (category or manufacturer) written as the code editor takes it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/code_tables.h"

// Every code's description, in either file.
inline constexpr size_t CodeDescriptionWidth = 25;

// The line a new code goes to: after the last one.
int16_t NewCodeLine(const Inventory& inv, const CodeFile& file);

enum class CodeLineResult {
  Changed,
  Added,
  // Only a listed line (1 to the count) or the line after the last one is written: no
  // file ever gets a gap, and the count equals what the editor lists.
  NotInList,
};

// Writes `record` (code and description cut or padded to their widths) as line `line`
// of the file; the line after the last adds it, and the file's count grows by one.
CodeLineResult WriteCodeLine(Inventory& inv, const CodeFile& file, int16_t line, const CodeRecord& record);
