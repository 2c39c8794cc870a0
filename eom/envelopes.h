// Envelopes addressed to the selected stores.
#pragma once

#include "ui/program.h"

// Each selected store's name and address on an envelope, the printer prompt before each.
void PrintEnvelopes(Program& p);
