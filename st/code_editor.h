// The category (group) and manufacturer code tables. The two editors and the
// two panels are twins that differ only in what the table below holds; there is one
// editor and one panel, each driven by a CodeTable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/program.h"

// A code record of either file: the code (codeWidth bytes) and the description (25).
struct CodeRecord {
  std::string code;
  std::string description;
};

struct CodeTable {
  DataFile DataFiles::*file;  // CATCD.DT2 or MANCD.DT2
  int16_t Program::*count;    // CategoryCount or ManufacturerCount
  size_t codeWidth;           // 2 or 3
  const char* lineNumberPrompt;
  const char* codePrompt;
  const char* panelHeading;
  // Record n of the file, through the record type's own codec.
  CodeRecord (*read)(const DataFile& file, long n);
  void (*write)(DataFile& file, long n, const CodeRecord& record);
};

extern const CodeTable CategoryCodes;
extern const CodeTable ManufacturerCodes;

void CategoryCodeEditor(Program& p);
void ManufacturerCodeEditor(Program& p);
void CodeEditor(Program& p, const CodeTable& table);

// The line-number rule of the three code-table editors: 0 (new line) and 99 (menu) keep
// their meaning, and otherwise only a listed line, 1 to count, is taken. A number the
// Parts leave open (below 1, above the count) is refused with this message and asked
// again, so no file ever gets a gap and the counts equal what the editors list.
bool IsListedLineNumber(int16_t n, int count);
inline constexpr const char* LineNotInListMessage = "LINE NUMBER NOT IN LIST";
