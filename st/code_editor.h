// The category (group) and manufacturer code editors: one editor, driven by a CodeTable
// (ui/code_panels.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/code_panels.h"
#include "ui/program.h"

void CategoryCodeEditor(Program& p);
void ManufacturerCodeEditor(Program& p);
void CodeEditor(Program& p, const CodeTable& table);

// The line-number rule of the three code-table editors: 0 (new line) and 99 (menu) keep
// their meaning, and otherwise only a listed line, 1 to count, is taken. A number the
// older versions left open (below 1, above the count) is refused with this message and asked
// again, so no file ever gets a gap and the counts equal what the editors list.
bool IsListedLineNumber(int16_t n, int count);
inline constexpr const char* LineNotInListMessage = "LINE NUMBER NOT IN LIST";
// A save that found the record changed by another terminal since the editor showed it.
inline constexpr const char* ChangedElsewhereMessage = "Changed at another terminal: not saved";
