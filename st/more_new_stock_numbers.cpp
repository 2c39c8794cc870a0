// Placeholder until this screen is built.
#include "st/screens.h"

ScreenId MoreNewStockNumbers(Program&) { return ScreenId::MainMenu; }
