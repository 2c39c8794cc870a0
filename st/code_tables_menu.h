// The data codes menu: main menu F9.
#pragma once

#include "st/program.h"

void DrawCodeTablesMenu(Console& con);

// The "Key Not Active" answer of the data codes menu and its function-key screens: on a
// cleared screen, the message at row 20 asked with "? " (the answer is ignored), then
// the message row blanked.
void KeyNotActiveEnterToContinue(Console& con);
