// inventory.ini put to work: the title's notice lines and problem line, and where print
// jobs go, with their notices shown on the screen.
#pragma once

#include <string>

#include "core/config.h"
#include "ui/program.h"

void ApplySettings(const Settings& settings, Program& p);

// One line at the bottom of the screen until a key: where a PDF went, why a command
// failed.
void ShowPrinterNotice(Console& con, const std::string& message);
