// A new item: the checks of its stock number, and the records it is saved in.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "model/inventory.h"
#include "model/save_stock_item.h"

// Whether the next new item still gets a master record whose store records have 16-bit
// record numbers (a deleted item's records, or one at most MaxMasterRecord).
bool RoomForNewItem(const Inventory& inv);

// What a new item's stock number (as it will be stored, trimmed) is refused for.
enum class NewStockNumberCheck {
  Free,
  // An empty number would be 14 spaces, before every other number.
  NotEntered,
  // "0" marks deleted items: this item's records would be reused by the next new one.
  MarksDeleted,
  InUse,
};
NewStockNumberCheck CheckNewStockNumber(Inventory& inv, std::string_view number);

// Writes a new item: its fifteen store lines, its master record and its index entry, as
// one unit (an entry without its records, or records no entry names, would be a damaged
// item). The item takes a deleted item's records or the next ones. Returns the master
// record written, or nothing (and writes nothing) when there is no room for a new item
// or the number is on file (another terminal added it since it was checked).
std::optional<int16_t> AddNewStockItem(Inventory& inv, const StockMasterRecord& master,
                                       ItemStoreRecords& lines);
