// The check of the data files at start-up, and the read-only run it can lead to.
//
// What it looks for is what would make a later write destroy data: an item file
// missing beside the others, an index that names no stock record or one record twice,
// a stock master longer than its index (the next new item would overwrite the item past
// the index), lengths that are not whole records, more items than the store records can
// number. Anything else the program already answers where it meets it.
#pragma once

#include <string>
#include <vector>

#include "st/program.h"

// One plain sentence per problem, each naming the file and, where there is one, the
// record. Empty when the files are sound. Needs the files opened and the index loaded.
std::vector<std::string> FindFileProblems(Program& p);

// Shows the problems, when there are any, and lets the user go on read-only or leave.
// True to go on (read-only when problems were shown), false to leave the program.
bool CheckDataFiles(Program& p);

// In a read-only run: says so on one line, waits for a key and returns true; the caller
// then writes nothing. Every function that writes asks this before it starts.
bool RefuseWrite(Program& p);
