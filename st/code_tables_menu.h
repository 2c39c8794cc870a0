// The data codes menu: main menu F9.
#pragma once

#include "st/main_menu.h"
#include "st/program.h"

void DrawCodeTablesMenu(Console& con);
