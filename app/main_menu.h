// The main menu: the main loop of the program, and the one place that knows every room.
#pragma once

#include "app/session.h"
#include "ui/program.h"

ScreenId MainMenu(Session& s);
void DataBackup(Program& p);
