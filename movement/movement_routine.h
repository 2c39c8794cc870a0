// What the stock movement room offers the menus: the movement form and its function-key
// loop, which closes out the movement log when it is left.
#pragma once

#include "movement/movement_form.h"
#include "ui/program.h"

void MovementRoutine(Program& p, MovementForm& m);
// Draws the form once on entry and sets the date to today as MM-DD-YY.
void DrawMovementScreen(Program& p, MovementForm& m);
