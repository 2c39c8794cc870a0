// A line of a code file (category or manufacturer) written as the code editor takes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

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
  // The line on file is no longer the one the editor showed (a new line: another
  // terminal added one there first). Nothing was written.
  ChangedElsewhere,
};

// Writes `record` (code and description cut or padded to their widths) as line `line`
// of the file; the line after the last adds it, and the file's count grows by one. With
// `shown`, the line as the editor read it (ReadCodeLine; beyond the last line, an empty
// one), it is written only when the file still holds that.
CodeLineResult WriteCodeLine(Inventory& inv, const CodeFile& file, int16_t line, const CodeRecord& record,
                             const std::optional<CodeRecord>& shown = std::nullopt);
// Line `line` as the file holds it; beyond the last line, the record of zero bytes.
CodeRecord ReadCodeLine(const Inventory& inv, const CodeFile& file, int16_t line);
