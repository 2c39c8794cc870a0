// What the record layouts promise of a set of data files, whatever was interrupted:
// whole records; every index entry names an existing master record with its stock
// number, and no master is named twice or not at all; fifteen store records per master,
// each carrying its item's number; each store's units in and out equal the movements
// held for it, in the log or in its own movement file, each side of a movement once.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

using DataFileBytes = std::map<std::string, std::vector<uint8_t>>;

// The files of `dir` whose names end in .DT1 or .DT2, empty ones left out (opening
// creates a missing file empty, so the two are the same).
DataFileBytes ReadDataFiles(const std::string& dir);

// One line per fault found; none for a whole set. `numbersMatch` false allows an index
// entry a stock number its master does not have yet (the stock screen writes a changed
// number into the index at once and into the master at the save).
std::vector<std::string> CheckDataFiles(const DataFileBytes& files, bool numbersMatch = true);
