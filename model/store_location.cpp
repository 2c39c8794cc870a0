#include "model/store_location.h"

#include <algorithm>

#include "core/records.h"
#include "model/file_names.h"
#include "model/write_turn.h"

bool RoomForNewStoreLocation(const Inventory& inv) { return inv.StoreCount < RoomForStoreLocations; }

bool AbbreviationCanMakePath(std::string_view abbreviation) {
  for (char c : TrimRightSpacesAndZeros(abbreviation)) {
    // Unsigned, because where char is signed a byte such as 0xE9 would be negative and pass for a
    // control character; here it is 233 and accepted.
    auto b = static_cast<uint8_t>(c);
    if (b < 32 || b == 127 || c == '/' || c == '\\' || c == ':') return true;
  }
  return false;
}

namespace {

// The movement file an abbreviation names, as the file system's lookup matches it.
std::string FileKey(const std::string& abbreviation) {
  return UpperCase(StoreMovementFileName(abbreviation));
}

}  // namespace

std::optional<SharedMovementFile> FindSharedMovementFile(const Inventory& inv) {
  // StoreCount can run ahead of the table after AddStoreLocationLine, so the table's size bounds
  // the loop too; entry 0 is no store.
  const int stores = std::min<int>(inv.StoreCount, static_cast<int>(inv.StoreTable.size()) - 1);
  for (int a = 1; a <= stores; ++a) {
    const std::string& first = inv.StoreTable[static_cast<size_t>(a)].abbreviation;
    if (TrimRightSpacesAndZeros(first).empty()) continue;
    for (int b = a + 1; b <= stores; ++b) {
      const std::string& second = inv.StoreTable[static_cast<size_t>(b)].abbreviation;
      if (TrimRightSpacesAndZeros(second).empty() || FileKey(first) != FileKey(second)) continue;
      return SharedMovementFile{a, b, TrimRightSpacesAndZeros(first), TrimRightSpacesAndZeros(second),
                                StoreMovementFileName(first)};
    }
  }
  return std::nullopt;
}

StoreLocationSave SaveStoreLocation(Inventory& inv, int16_t line, const StoreInfoRecord& record,
                                    const std::optional<StoreInfoRecord>& shown) {
  // Compared and checked against the other lines as the file is in the turn.
  WriteTurn turn(inv);
  if (shown && inv.files.storeInfo.Read<StoreInfoRecord>(line) != *shown)
    return StoreLocationSave::ChangedElsewhere;
  if (TrimRightSpacesAndZeros(record.abbreviation).size() < 2) return StoreLocationSave::AbbreviationTooShort;
  if (AbbreviationCanMakePath(record.abbreviation)) return StoreLocationSave::AbbreviationCanMakePath;
  const long lines = inv.files.storeInfo.Count();
  // The line's own record is passed over, so a store can be saved again under its unchanged
  // abbreviation.
  for (long k = 1; k <= lines; ++k)
    if (k != line &&
        FileKey(inv.files.storeInfo.Read<StoreInfoRecord>(k).abbreviation) == FileKey(record.abbreviation))
      return StoreLocationSave::AbbreviationTaken;
  inv.files.storeInfo.Write(line, record);
  return StoreLocationSave::Saved;
}

void ReloadStoreTable(Inventory& inv) {
  // One entry more than the count, as entry 0 stays unused: 3 stores make 4 entries, and a
  // negative count makes 1.
  inv.StoreTable.assign(static_cast<size_t>(std::max<int16_t>(inv.StoreCount, 0)) + 1, StoreInfoRecord{});
  for (int k = 1; k <= inv.StoreCount; ++k)
    inv.StoreTable[static_cast<size_t>(k)] = inv.files.storeInfo.Read<StoreInfoRecord>(k);
}

void CountStoreLocations(Inventory& inv) { inv.StoreCount = inv.files.storeInfo.Count(); }

// Checks no limit itself: RoomForNewStoreLocation has to be asked before.
int16_t AddStoreLocationLine(Inventory& inv) { return ++inv.StoreCount; }
