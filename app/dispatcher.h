// The one loop that runs the screens that hand over to one another.
#pragma once

#include "app/session.h"
#include "ui/program.h"

// Runs `first` and every screen it hands over to, until one hands over to Exit.
void RunScreens(Program& p, ScreenId first);
// One screen: runs it and returns the screen it hands over to.
ScreenId RunScreen(Session& s, ScreenId id);
