// The main menu: the main loop of the program, and the one place that knows every room.
#pragma once

#include "ui/program.h"

ScreenId MainMenu(Program& p);
void DataBackup(Program& p);
