#pragma once

#include "st/program.h"

// The ten framed key labels; leaves the colour at 1 on 8.
void DrawFunctionKeyBoxes(Console& con);
void DataBackup(Program& p);
// Asks what to do with unsaved changes on the stock screen; true when the user chose to
// save them (the space bar). The caller saves, then makes the move the user chose.
bool ConfirmUnsavedChanges(Program& p);
