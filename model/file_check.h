// The check of the data files at start-up, and the read-only state it can lead to.
//
// What it looks for is what would make a later write destroy data: an item file
// missing beside the others, an index that names no stock record or one record twice,
// a stock master longer than its index (the next new item would overwrite the item past
// the index), lengths that are not whole records, more items than the store records can
// number. Anything else the program already answers where it meets it.
#pragma once

#include <string>
#include <vector>

#include "model/inventory.h"

// One plain sentence per problem, each naming the file and, where there is one, the
// record. Empty when the files are sound. Needs the files opened and the index loaded.
std::vector<std::string> FindFileProblems(Inventory& p);

// Once the check has passed: creates the files that are missing, as a first run does.
void CreateMissingFiles(Inventory& p);
// The user goes on past damaged files: nothing may be written from now on.
void GoReadOnly(Inventory& p);
