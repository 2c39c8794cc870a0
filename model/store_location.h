// The store locations of STRINF.DT2 (room for 30), one StoreInfoRecord each, and
// StoreCount and StoreTable in step with the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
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
  // Another line holds it, or one with the same movement file (any letter case, "/"
  // and "_" alike): two stores would share one movement history.
  AbbreviationTaken,
  // Record `line` on file is no longer the one the editor showed (a new line: another
  // terminal added one there first). Nothing was written.
  ChangedElsewhere,
};

// Checks the abbreviation of `record` and writes it as record `line` of STRINF.DT2; a
// refused abbreviation writes nothing. With `shown`, the record as the editor read it
// (beyond the end of the file, zero bytes), it is written only when the file still
// holds that.
StoreLocationSave SaveStoreLocation(Inventory& inv, int16_t line, const StoreInfoRecord& record,
                                    const std::optional<StoreInfoRecord>& shown = std::nullopt);

// Two stores of STRINF.DT2 whose movement invoice files are one file (names are matched
// without regard to letter case): a close-out would mix their movements, a zero-out of
// one would delete the other's. Stores with a blank abbreviation are no stores.
struct SharedMovementFile {
  int firstLine = 0, secondLine = 0;
  std::string first, second;  // the abbreviations, trailing blanks removed
  std::string file;
};
std::optional<SharedMovementFile> FindSharedMovementFile(const Inventory& inv);

// StoreTable entries 1 to StoreCount, entry k from record k of STRINF.DT2 (zero bytes
// for a record beyond the end of the file).
void ReloadStoreTable(Inventory& inv);

// StoreCount as STRINF.DT2 holds them.
void CountStoreLocations(Inventory& inv);
// A new location's line, after the last: StoreCount grows by one now, and the file gets
// the record when it is saved.
int16_t AddStoreLocationLine(Inventory& inv);
