// inventory.ini put to work: the title's notice lines and problem line, and where print
// jobs go, with their notices shown on the screen.
#pragma once

#include <string>

#include "core/config.h"
#include "ui/program.h"

void ApplySettings(const Settings& settings, Program& p);

// Every problem of inventory.ini at once, on a screen of its own until a key; nothing
// when the file is sound.
void ShowSettingsProblems(Program& p);

// A notice cut to `room` characters: the command it quotes (the first "...") gives way
// first, so that why it failed stays readable; only then is the end cut.
std::string FitNotice(std::string text, size_t room);

// One line at the bottom of the screen until a key: where a PDF went, why a command
// failed.
void ShowPrinterNotice(Console& con, const std::string& message);
