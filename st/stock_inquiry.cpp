// Placeholder until this screen is built.
#include "st/screens.h"

ScreenId StockInquiry(Program&) { return ScreenId::MainMenu; }
