// Placeholder until this screen is built.
#include "st/screens.h"

ScreenId NewStockNumber(Program&) { return ScreenId::MainMenu; }
