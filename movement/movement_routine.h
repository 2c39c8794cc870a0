// The stock movement form and its function-key loop (MovementRoutine, st/screens.h).
#pragma once

#include "st/program.h"

// Draws the form once on entry and sets the date to today as MM-DD-YY.
void DrawMovementScreen(Program& p);
