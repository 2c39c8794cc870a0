// The store location editor: data codes menu F1. Keeps STRINF.DT2, one
// StoreInfoRecord per location (room for 30), and StoreCount and StoreTable in step
// with it.
#pragma once

#include "ui/program.h"

void StoreLocationEditor(Program& p);
