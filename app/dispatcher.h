// The one loop that runs the screens that hand over to one another.
#pragma once

#include "ui/program.h"

// Runs `first` and every screen it hands over to, until one hands over to Exit.
void RunScreens(Program& p, ScreenId first);
// One screen: runs it and returns the screen it hands over to.
ScreenId RunScreen(Program& p, ScreenId id);
