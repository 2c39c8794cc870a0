// The code lists shown in rows 5 to 24, columns 61 to 80 while a code is asked.
#pragma once

#include "model/code_tables.h"
#include "ui/program.h"

// A code table as the screens show it: its file, and the texts its panel and its editor
// ask with.
struct CodeTable {
  const CodeFile& data;
  const char* lineNumberPrompt;
  const char* codePrompt;
  const char* panelHeading;
};

extern const CodeTable CategoryCodes;
extern const CodeTable ManufacturerCodes;

void ShowCategoryPanel(Program& p);
void ShowManufacturerPanel(Program& p);
// Blanks the panel area; leaves the colour at 1 on 7.
void ClearCodePanel(Console& con);
