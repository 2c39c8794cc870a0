// The start-up screen that names damaged data files and offers a read-only run, and the
// answer every writing function gives in such a run.
#pragma once

#include <string>
#include <vector>

#include "ui/program.h"

// The problems from row 4 to `lastRow`, from column 3, each in lines of at most 77
// characters broken between words; when they do not fit, the last row says `more`.
void ShowProblems(Console& con, const std::vector<std::string>& problems, int lastRow,
                  const std::string& more);

// Shows the problems, when there are any, and lets the user go on read-only or leave.
// True to go on (read-only when problems were shown), false to leave the program.
bool CheckDataFiles(Program& p);

// In a read-only run: says so on one line, waits for a key and returns true; the caller
// then writes nothing. Every function that writes asks this before it starts.
bool RefuseWrite(Program& p);

// When two stores of STRINF.DT2 share one movement file: names both on one line, waits
// for a key and returns true; the caller then neither closes out, lists nor zeroes.
bool RefuseSharedMovementFile(Program& p);

// Runs one report. When it meets a damaged record (which it only reads), the report
// stops there: a screen names the record and waits for a key, and the caller's menu
// goes on.
void RunReport(Program& p, void (*report)(Program&));
