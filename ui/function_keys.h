// The function-key screen pieces every menu and form shares: the ten framed key labels,
// the "Key Not Active" answers and the unsaved-changes question.
#pragma once

#include "ui/program.h"

// The ten framed key labels; leaves the colour at 1 on 8.
void DrawFunctionKeyBoxes(Console& con);
// Asks what to do with unsaved changes on the stock screen; true when the user chose to
// save them (the space bar). The caller saves, then makes the move the user chose.
bool ConfirmUnsavedChanges(Program& p);
// The other menus' and function-key screens' answer to a key without an action: on a
// cleared screen "Key Not Active     <ENTER> TO Continue" at row 20 (the answer is
// ignored), then that row blanked.
void KeyNotActive(Console& con);
// The same question and blanking, on the screen as it stands.
void KeyNotActivePrompt(Console& con);
