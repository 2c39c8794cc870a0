// The stock and the movements as CSV files for a spreadsheet: RFC 4180 (quotes doubled,
// CR LF), UTF-8, a header row, numbers as plain decimals with a dot. Only reads the data
// files; never creates or changes one.
#pragma once

#include <string>

// Writes outDir/stock.csv and outDir/movements.csv from the data files of dataDir.
// `message` says what was written, or names what failed (then no CSV file is left
// half-written).
bool ExportCsv(const std::string& dataDir, const std::string& outDir, std::string& message);
