#include "model/store_location.h"

#include <algorithm>

#include "core/records.h"

bool RoomForNewStoreLocation(const Inventory& inv) { return inv.StoreCount < RoomForStoreLocations; }

bool AbbreviationCanMakePath(std::string_view abbreviation) {
  for (char c : TrimRightSpacesAndZeros(abbreviation)) {
    auto b = static_cast<uint8_t>(c);
    if (b < 32 || b == 127 || c == '/' || c == '\\' || c == ':') return true;
  }
  return false;
}

StoreLocationSave SaveStoreLocation(Inventory& inv, int16_t line, const StoreInfoRecord& record) {
  if (TrimRightSpacesAndZeros(record.abbreviation).size() < 2) return StoreLocationSave::AbbreviationTooShort;
  if (AbbreviationCanMakePath(record.abbreviation)) return StoreLocationSave::AbbreviationCanMakePath;
  inv.files.storeInfo.Write(line, record);
  return StoreLocationSave::Saved;
}

void ReloadStoreTable(Inventory& inv) {
  inv.StoreTable.assign(static_cast<size_t>(std::max<int16_t>(inv.StoreCount, 0)) + 1, StoreInfoRecord{});
  for (int k = 1; k <= inv.StoreCount; ++k)
    inv.StoreTable[static_cast<size_t>(k)] = inv.files.storeInfo.Read<StoreInfoRecord>(k);
}

void CountStoreLocations(Inventory& inv) { inv.StoreCount = inv.files.storeInfo.Count(); }

int16_t AddStoreLocationLine(Inventory& inv) { return ++inv.StoreCount; }
