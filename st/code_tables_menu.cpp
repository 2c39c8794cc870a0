// Placeholder until this screen is built.
#include "st/screens.h"

void CodeTablesMenu(Program&) {}
