// What the end-of-month procedures read from the data and agree on, without a screen:
// the item files a walk of the index reads, whether an item is carried, its book total
// and margin, and a store's name and month as printed.
#pragma once

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/numfmt.h"
#include "core/record_view.h"
#include "core/records.h"
#include "model/file_names.h"
#include "model/inventory.h"

// The figures of a store record that the listings print and add up: the StoreStockRecord
// fields without its stock number's text, read straight from the record's bytes by the
// record's own table (core/records.h) or taken from a decoded record.
struct StoreFigures {
  float retailPrice = 0;
  int16_t beginInventory = 0;
  int16_t quantityIn = 0;
  int16_t quantityOut = 0;
  int16_t countedQuantity = 0;
  int16_t soldThisMonth = 0;
  int16_t soldYearToDate = 0;

  static StoreFigures Of(const StoreStockRecord& s) {
    return {s.retailPrice,     s.beginInventory, s.quantityIn,    s.quantityOut,
            s.countedQuantity, s.soldThisMonth,  s.soldYearToDate};
  }
  // The bytes of a StoreStockRecord.
  static StoreFigures At(const uint8_t* b) {
    return {rec::getSingle(b + 2), rec::get16(b + 6),  rec::get16(b + 8), rec::get16(b + 10),
            rec::get16(b + 14),    rec::get16(b + 16), rec::get16(b + 18)};
  }
};

// What a listed line prints of an item before its store figures (columns 1 to 32): its
// stock number's 9 characters, a blank, its description's first 20, blanks; zero bytes
// as blanks. And its cost as the summaries print it, the same on every store's line. A
// listing of fifteen stores prints an item up to fifteen times.
constexpr size_t ItemHeadWidth = 32;
struct ItemHead {
  char chars[ItemHeadWidth];
  double costPrice;
  // The cost through tmpl::Money5 when that takes its 8 places (it is 0 and the bytes
  // are not set when the cost does not fit them).
  char costMoney5[8];
  uint8_t costMoney5Length;
};
// The head of the StockMasterRecord whose bytes are at `b`, made from its first
// HeadBytes.
ItemHead HeadOf(const uint8_t* b);
constexpr size_t HeadBytes = 57;

// The stock master, the store file and the category codes of a procedure that walks the
// index, each read whole in one call when it starts walking. What it writes to the store
// file goes through storeLines, so that later reads see it.
struct ItemFiles {
  explicit ItemFiles(Inventory& p);
  // Each record is decoded once: a report of fifteen stores asks for it fifteen times.
  const StockMasterRecord& Master(int16_t m) const;
  // The StoreStockRecord of store line `line` for master record `m`. Only lines 1 to 15
  // have records; for another line the item counts as not carried (a blank record,
  // retail price 0), so nothing is listed, merged or valued for it.
  StoreStockRecord StoreLine(int16_t m, int line) const;
  // StoreLine of every index entry 1 to StockIndexCount, at [i] for entry i, read in
  // one pass before the walk: in category order each record lies far from the last,
  // and read one at a time between printed lines each would wait on memory.
  std::vector<StoreStockRecord> StoreLinesInIndexOrder(const Inventory& p, int line) const;
  // StoreLine's figures, read from the store file's copy without decoding the record.
  StoreFigures Figures(int16_t m, int line) const {
    if (const uint8_t* b = HeldBytes(m, line)) return StoreFigures::At(b);
    return StoreFigures::Of(StoreLine(m, line));
  }
  // The head and cost price of master record m, laid out at the first question; nullptr
  // for a record the stock master's copy does not hold (Master decides what it is).
  const ItemHead* Head(int16_t m) const {
    if (headMade_.empty()) SizeHeads();
    const auto at = static_cast<size_t>(m);
    if (m < 1 || at >= headMade_.size()) return nullptr;
    if (!headMade_[at]) MakeHead(m);
    return &heads_[at];
  }
  // Master(m).costPrice, from the head when there is one.
  double CostPrice(int16_t m) const {
    const ItemHead* head = Head(m);
    return head != nullptr ? head->costPrice : Master(m).costPrice;
  }
  // Whether the store file's copy holds the record of store line `line` for master
  // record m (Figures reads it from there).
  bool Holds(int16_t m, int line) const { return HeldBytes(m, line) != nullptr; }
  // The figures of store line `line` of master records `records`, at [k] for records[k],
  // read in one pass before a walk in that order: the walk then reads them one after
  // another, rather than each from a record far from the last. A record the copy does
  // not hold reads as not carried here (Figures says what it is). Reuses the room of
  // `figures` from one store to the next.
  void FiguresInOrder(int line, const std::vector<int16_t>& records,
                      std::vector<StoreFigures>& figures) const;
  // The description of category `code`, or "?????" when no record has it.
  const std::string& CategoryName(const std::string& code) const;
  RecordView masters;
  RecordView storeLines;
  std::vector<uint8_t> categories;  // the bytes of records 1 to CategoryCount
 private:
  const uint8_t* HeldBytes(int16_t m, int line) const {
    if (line < 1 || line > ItemStoreLineCount || m < 1) return nullptr;
    return storeLines.RecordBytes<StoreStockRecord>(StoreRecordNumber(m, line));
  }
  void SizeHeads() const;
  void MakeHead(int16_t m) const;
  mutable std::vector<std::optional<StockMasterRecord>> decoded_;
  // Sized to the stock master's copy at the first question, a head made at its own.
  // Not zeroed when sized: a head is read only once made.
  mutable std::vector<ItemHead, DefaultInitialised<ItemHead>> heads_;
  mutable std::vector<uint8_t> headMade_;
  mutable std::map<std::string, std::string> names_;
  mutable StockMasterRecord outside_;
};
// The StoreStockRecord of store line `line` for master record `m` as the file holds it
// now, with ItemFiles::StoreLine's rule for a line beyond 15: a blank record.
StoreStockRecord ReadStoreLine(const Inventory& p, int16_t m, int line);

// The same test as the walks make: the item is carried in the store.
inline bool Carried(const StoreFigures& s) { return s.retailPrice > 0; }
inline bool Carried(const StoreStockRecord& s) { return Carried(StoreFigures::Of(s)); }

// What the books say is there: beginning + in - out, in full (the sum of three 16-bit
// figures may not fit 16 bits).
inline long BookTotal(const StoreFigures& s) {
  return long{s.beginInventory} + long{s.quantityIn} - long{s.quantityOut};
}
inline long BookTotal(const StoreStockRecord& s) { return BookTotal(StoreFigures::Of(s)); }

// (retail - cost) / retail * 100, rounded half to even, held wide. A price and cost so
// absurd that the margin has no 64-bit value still give a number: it is held at
// +/- 999999999999 (so that a sum over any group still fits), and a margin that is not a number at all (a
// damaged record) is 0.
// Inline: a summary takes the margin of every line it lists.
inline long long ItemMargin(float retailPrice, double costPrice) {
  constexpr double Limit = 999999999999.0;
  double margin = (static_cast<double>(retailPrice) - costPrice) / static_cast<double>(retailPrice) * 100;
  if (std::isnan(margin)) return 0;
  margin = RoundHalfEven(margin);
  if (margin > Limit) return static_cast<long long>(Limit);
  if (margin < -Limit) return -static_cast<long long>(Limit);
  return static_cast<long long>(margin);
}
// sum / count rounded half to even; 0 when count is 0.
long long AverageOf(long long sum, long count);

// The first `width` characters of a record's text field as printed: a never-written
// field's zero bytes print as spaces (the screen shows them so; the printer must not
// receive them).
std::string Shown(std::string_view field, size_t width);

// The store's name as printed (its 25 characters) and its current accounting month (10).
std::string StoreName(const Inventory& p, int line);
std::string StoreMonth(const Inventory& p, int line);
const StoreInfoRecord& StoreInfo(const Inventory& p, int line);
