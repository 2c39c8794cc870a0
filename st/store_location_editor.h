// The store location editor: data codes menu F1. Keeps STRINF.DT2, one
// StoreInfoRecord per location (room for 30), and StoreCount and StoreTable in step
// with it.
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/program.h"

void StoreLocationEditor(Program& p);

// F9 of the editor: checks the abbreviation of the record buffer and writes it as
// record `line` of STRINF.DT2; a refused abbreviation shows its message and writes
// nothing.
void SaveStoreLocation(Program& p, int16_t line, const StoreInfoRecord& buffer);

// StoreTable entries 1 to StoreCount, entry k from record k of STRINF.DT2 (zero bytes
// for a record beyond the end of the file).
void ReloadStoreTable(Program& p);

// True when the abbreviation (trailing spaces and zero bytes removed) holds a byte that
// could make the movement invoice file name (abbreviation + "MVMNT.DT2") more than a
// plain name in the data directory: a path separator ("/", or "\" and ":" of the
// systems the data files come from) or a control character (a zero byte included).
bool AbbreviationCanMakePath(std::string_view abbreviation);
