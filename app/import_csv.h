// The spreadsheet import of the command line: --import-csv FILE shows what it would do,
// --apply does it. No terminal is needed.
#pragma once

#include <cstdio>
#include <string>

// Reads `csvFile` against the data files of `dataDir` and prints the plan to `out`.
// With `apply`, writes it in one transaction. Returns the exit status: 0 done (or a dry
// run with every row good), 1 a row refused or a failure (nothing written), 2 damaged
// data files, 3 another copy holds the data files.
int ImportCsv(const std::string& dataDir, const std::string& csvFile, bool apply, std::FILE* out,
              std::FILE* err);
