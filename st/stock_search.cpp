// Placeholder until this screen is built.
#include "st/screens.h"

ScreenId StockSearch(Program&) { return ScreenId::MainMenu; }
