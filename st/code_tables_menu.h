// The data codes menu: main menu F9.
#pragma once

#include "st/function_keys.h"
#include "st/program.h"

void DrawCodeTablesMenu(Console& con);
