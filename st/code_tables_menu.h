// The data codes menu: main menu F9.
#pragma once

#include "ui/function_keys.h"
#include "ui/program.h"

void DrawCodeTablesMenu(Console& con);
