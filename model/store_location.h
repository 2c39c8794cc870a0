// The store locations of STRINF.DT2 (room for 30), one StoreInfoRecord each, and
// StoreCount and StoreTable in step with the file.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/inventory.h"

inline constexpr int16_t RoomForStoreLocations = 30;

// Whether a new location still fits.
bool RoomForNewStoreLocation(const Inventory& inv);

// True when the abbreviation (trailing spaces and zero bytes removed) holds a byte that
// could make the movement invoice file name (abbreviation + "MVMNT.DT2") more than a
// plain name in the data directory: a path separator ("/", or "\" and ":" of the
// systems the data files come from) or a control character (a zero byte included).
bool AbbreviationCanMakePath(std::string_view abbreviation);

enum class StoreLocationSave {
  Saved,
  // The abbreviation names the store on the movement form and its movement invoice file.
  AbbreviationTooShort,
  AbbreviationCanMakePath,
};

// Checks the abbreviation of `record` and writes it as record `line` of STRINF.DT2; a
// refused abbreviation writes nothing.
StoreLocationSave SaveStoreLocation(Inventory& inv, int16_t line, const StoreInfoRecord& record);

// StoreTable entries 1 to StoreCount, entry k from record k of STRINF.DT2 (zero bytes
// for a record beyond the end of the file).
void ReloadStoreTable(Inventory& inv);

// StoreCount as STRINF.DT2 holds them.
void CountStoreLocations(Inventory& inv);
// A new location's line, after the last: StoreCount grows by one now, and the file gets
// the record when it is saved.
int16_t AddStoreLocationLine(Inventory& inv);
