// The code lists shown in rows 5 to 24, columns 61 to 80 while a code is asked.
#pragma once

#include "ui/program.h"

void ShowCategoryPanel(Program& p);
void ShowManufacturerPanel(Program& p);
// Blanks the panel area; leaves the colour at 1 on 7.
void ClearCodePanel(Console& con);
