/*
 * Turns a spreadsheet's CSV text into a checked plan of stock changes, and writes such a plan to
 * the data files. Planning reads the header to learn where each column stands, then takes row
 * after row: cells are converted and checked, the row's item is found or started, and its store
 * line is compared with what is on file. Refusals are collected with row and column, so one pass
 * reports them all, and nothing is written. Applying is a separate step that works from the before
 * and after records kept in the plan and writes only what differs.
 */
#include "model/csv_import.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "core/cp437.h"
#include "core/csv.h"
#include "core/transaction.h"
#include "model/code_tables.h"
#include "model/file_names.h"
#include "model/new_stock_item.h"
#include "model/stock_index.h"
#include "model/write_turn.h"

namespace {

namespace Col = ImportColumn;

// Indexed by ImportColumn, so the order has to match it. Header compares against these in lower
// case, so a name with a capital letter would never be found.
constexpr std::array<std::string_view, Col::Count> ColumnNames = {"stock number",
                                                                  "description",
                                                                  "category",
                                                                  "manufacturer",
                                                                  "cost",
                                                                  "store line",
                                                                  "store",
                                                                  "store name",
                                                                  "retail price",
                                                                  "beginning",
                                                                  "in",
                                                                  "out",
                                                                  "total",
                                                                  "counted",
                                                                  "sold this month",
                                                                  "sold year to date",
                                                                  "value at cost",
                                                                  "counted value at cost",
                                                                  "value at retail"};

// The refusal texts in Row spell out 14 and 35, so they have to change together with these widths.
constexpr size_t StockNumberWidth = 14;
constexpr size_t DescriptionWidth = 35;
constexpr size_t CodeFieldWidth = 4;

std::string Name(int column) { return std::string(ColumnNames[static_cast<size_t>(column)]); }

// Takes off spaces only; a tab or another control character stays part of the cell.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Changes only A to Z and leaves every other byte alone, which is enough to match the column
// names.
std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Without a precision, to_chars gives the shortest text that reads back as the same value of its
// type: the float 1.1 shows as 1.1, not with the digits it would have as a double.
template <class T>
std::string Shortest(T value) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

// The whole text has to be a number: 12.50 passes, while 12,50 and $5 are refused because
// characters are left over or nothing is read. from_chars also accepts inf and nan, which the
// isfinite test turns away.
std::optional<double> Money(std::string_view s) {
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// from_chars takes a minus but no plus, so a leading plus is removed first. 5.0 is refused,
// because reading stops at the point.
std::optional<long> Whole(std::string_view s) {
  long v = 0;
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

// Keeps a total beyond 16 bits at the nearest limit instead of letting it wrap: 40000 becomes
// 32767.
int16_t Saturated(long v) {
  return static_cast<int16_t>(
      std::clamp<long>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// The columns whose leading apostrophe is dropped. In a figure's column it stays, and the cell is
// then refused as not being a number.
bool IsText(int column) {
  return column == Col::StockNumber || column == Col::Description || column == Col::Category ||
         column == Col::Manufacturer || column == Col::Store || column == Col::StoreName;
}

// A row's cells by column, in code page 437; empty cells and absent columns are nothing.
using Cells = std::array<std::optional<std::string>, Col::Count>;

// The text a field shows: what the export writes for it.
std::string Shown(std::string_view field) { return TrimRightSpacesAndZeros(field); }

// Which row first gave each of an item's own fields, so that a later row that differs
// can say which one it disagrees with.
struct ItemRows {
  // An index into the plan's items and not a pointer, since that vector moves its elements as it
  // grows. In setBy, 0 means that no accepted row has given the field yet.
  size_t item = 0;
  std::array<int, Col::Count> setBy{};
};

// Builds the plan from the header and then the rows in file order. It only reads the inventory.
// Header has to succeed before Row is called, because Row finds its cells through column_.
class Planner {
 public:
  Planner(Inventory& inv, ImportPlan& plan) : inv_(inv), plan_(plan) {
    // The codes are kept without their padding, as the cells they are compared with have none.
    for (int k = 1; k <= inv.CategoryCount; ++k)
      categories_.insert(Shown(CategoryCodeFile.read(inv.files.categoryCodes, k).code));
    for (int k = 1; k <= inv.ManufacturerCount; ++k)
      manufacturers_.insert(Shown(ManufacturerCodeFile.read(inv.files.manufacturerCodes, k).code));
    // The records a new item may take, as a new stock number takes them: the free
    // slots, then records past the index that no entry names.
    std::set<int> named;
    // Bounded by the vector's size as well as by the count, so the loop stays inside the vector
    // whichever is smaller.
    for (int i = 1; i <= inv.StockIndexCount && i < static_cast<int>(inv.StockIndex.size()); ++i)
      named.insert(inv.StockIndex[i].masterRecord);
    room_ = inv.FreeSlotCount;
    // With three records left up to the maximum, one of them named by an index entry, and two free
    // slots, there is room for 2 + 2 = 4 new items.
    for (int m = inv.NextMasterRecord; m <= MaxMasterRecord; ++m) room_ += named.count(m) ? 0 : 1;
  }

  // The header: which column each field stands in. False when it cannot be read.
  bool Header(const CsvRow& header) {
    // -1 stands for an absent column, since 0 is the position of the first one.
    column_.fill(-1);
    for (size_t i = 0; i < header.fields.size(); ++i) {
      std::string name = LowerCase(Trimmed(header.fields[i]));
      if (name.empty() && i + 1 == header.fields.size()) continue;  // a trailing comma
      int id = -1;
      for (int c = 0; c < Col::Count; ++c)
        if (ColumnNames[static_cast<size_t>(c)] == name) id = c;
      // A header fault does not end the loop, so all faulty names are reported together.
      if (id < 0) {
        Refuse(1, header.fields[i], "is not a column of stock.csv");
      } else if (column_[static_cast<size_t>(id)] >= 0) {
        Refuse(1, header.fields[i], "stands twice in the header");
      } else {
        column_[static_cast<size_t>(id)] = static_cast<int>(i);
      }
    }
    if (column_[Col::StockNumber] < 0) Refuse(1, "", "the header has no \"stock number\" column");
    // The plan holds no refusals before the header is read, so an empty list means that the header
    // is good.
    return plan_.refused.empty();
  }

  // Works in three stages: the checks that need the row alone, the item, then the store line.
  // Refusals gather in a local list, and the item's new values are worked out on copies, so a
  // refused row changes neither the `after` nor the lines of an item that earlier rows built up.
  void Row(const CsvRow& row) {
    std::vector<ImportRefusal> refused;
    auto refuse = [&](int column, std::string reason) {
      refused.push_back({row.number, column >= 0 ? Name(column) : "", std::move(reason)});
    };
    Cells cells;
    bool anything = false;
    for (int c = 0; c < Col::Count; ++c) {
      int at = column_[static_cast<size_t>(c)];
      // A row may be shorter than the header; the cells it lacks count as empty.
      if (at < 0 || static_cast<size_t>(at) >= row.fields.size()) continue;
      const std::string& raw = row.fields[static_cast<size_t>(at)];
      // Text keeps its leading blanks; figures and codes are read without them.
      std::string_view cell = c == Col::Description || c == Col::StoreName ? raw : Trimmed(raw);
      // The export puts an apostrophe in front of a text a spreadsheet would take for a
      // formula; it is not part of the text.
      if (IsText(c) && !cell.empty() && cell.front() == '\'') cell.remove_prefix(1);
      // An empty cell means that the field stays as it is. The import therefore cannot blank a
      // description or a code, and a figure is cleared only by writing 0.
      if (Trimmed(cell).empty()) continue;
      anything = true;
      std::optional<std::string> bytes = Utf8ToCp437(cell);
      if (!bytes) {
        refuse(c, "holds a character the data files cannot store");
        continue;
      }
      cells[static_cast<size_t>(c)] = std::move(*bytes);
    }
    // Catches text beyond the header's last named column, such as a description with an unquoted
    // comma that pushed the later cells to the right. Empty surplus cells are let through.
    for (size_t i = 0; i < row.fields.size(); ++i)
      if (!Trimmed(row.fields[i]).empty() &&
          std::find(column_.begin(), column_.end(), static_cast<int>(i)) == column_.end())
        refuse(-1, "has more cells than the header has columns");
    // Blank rows are not counted in the plan's rows. A row whose only text stands beyond the
    // columns is not blank: it already has a refusal.
    if (!anything && refused.empty()) return;  // a blank row
    ++plan_.rows;

    // The item's own fields.
    std::string number;
    if (!cells[Col::StockNumber]) {
      refuse(Col::StockNumber, "is empty");
    } else {
      // Upper case makes a number typed in different cases one item, both in the lookup and among
      // the rows of this file.
      number = UpperCase(*cells[Col::StockNumber]);
      // Measured after the conversion to code page 437, where a character takes one byte, so the
      // size is that of the field on file.
      if (number.size() > StockNumberWidth) refuse(Col::StockNumber, "is longer than 14 characters");
      if (number == "0") refuse(Col::StockNumber, "0 marks deleted items");
    }
    // Blanks at the end do not count towards the width, since the field is padded with them
    // anyway.
    if (cells[Col::Description] && TrimmedRight(*cells[Col::Description]).size() > DescriptionWidth)
      refuse(Col::Description, "is longer than 35 characters");
    auto code = [&](int column, const std::set<std::string>& table, const char* file) {
      if (!cells[static_cast<size_t>(column)]) return;
      std::string& c = *cells[static_cast<size_t>(column)];
      // Written back into the cell, so that the upper-case code is what `own` compares and stores
      // later.
      c = UpperCase(c);
      if (!table.count(c)) refuse(column, "\"" + Cp437ToUtf8(c) + "\" is not a code of " + file);
    };
    code(Col::Category, categories_, "CATCD.DT2");
    code(Col::Manufacturer, manufacturers_, "MANCD.DT2");
    std::optional<double> cost;
    if (cells[Col::Cost] && !(cost = Money(*cells[Col::Cost])))
      refuse(Col::Cost, "\"" + Cp437ToUtf8(*cells[Col::Cost]) + "\" is not a number");

    // The store the row is about.
    int line = StoreLineOf(cells, refuse);
    // A figure stays empty when its cell is empty or refused, which keeps a given 0 apart from no
    // figure at all.
    std::array<std::optional<long>, Col::Count> figure;
    // Only the total may exceed 16 bits, because it is compared and not stored from the cell:
    // 32767 in beginning and in, with nothing out, correctly gives 65534.
    for (int c : {Col::Beginning, Col::In, Col::Out, Col::Total, Col::Counted, Col::SoldThisMonth,
                  Col::SoldYearToDate}) {
      if (!cells[static_cast<size_t>(c)]) continue;
      std::optional<long> v = Whole(*cells[static_cast<size_t>(c)]);
      if (!v) {
        refuse(c, "\"" + Cp437ToUtf8(*cells[static_cast<size_t>(c)]) + "\" is not a whole number");
      } else if (c != Col::Total && (*v < -32768 || *v > 32767)) {
        refuse(c, std::to_string(*v) + " is outside -32768 to 32767");
      } else {
        figure[static_cast<size_t>(c)] = v;
      }
    }
    // Of these four only the retail price is stored. The three values are checked against quantity
    // times price further down.
    std::optional<double> retail, valueAtCost, countedValue, valueAtRetail;
    auto money = [&](int column, std::optional<double>& out) {
      if (cells[static_cast<size_t>(column)] && !(out = Money(*cells[static_cast<size_t>(column)])))
        refuse(column, "\"" + Cp437ToUtf8(*cells[static_cast<size_t>(column)]) + "\" is not a number");
    };
    money(Col::RetailPrice, retail);
    money(Col::ValueAtCost, valueAtCost);
    money(Col::CountedValueAtCost, countedValue);
    money(Col::ValueAtRetail, valueAtRetail);
    // The price is stored as a float, and converting a double beyond the float's range would be
    // undefined.
    if (retail && std::fabs(*retail) > std::numeric_limits<float>::max())
      refuse(Col::RetailPrice, "is too large a price");
    if (line == 0) {
      // Relies on the order of ImportColumn: every column from the retail price on holds a figure
      // of one store.
      for (int c = Col::RetailPrice; c < Col::Count; ++c)
        if (cells[static_cast<size_t>(c)])
          refuse(c, "belongs to a store: give the \"store\" or the \"store line\" of the row");
    }
    // What follows looks up the item and remembers the row, so it needs a usable number and a row
    // without faults so far.
    if (!refused.empty() || number.empty()) return Keep(refused);

    // The item: the first row of a number makes it, later rows must agree with it.
    auto [known, fresh] = itemRows_.try_emplace(number);
    if (fresh) {
      if (!NewOrExisting(number, row.number, known->second, refuse)) {
        // Taken out again because the entry points at no item of its own: left in, the next row
        // with this number would take it as known and use item 0.
        itemRows_.erase(known);
        return Keep(refused);
      }
    }
    // The reference stays valid to the end of the row, as the plan's items grow only in
    // NewOrExisting above.
    ImportItem& item = plan_.items[known->second.item];
    std::array<int, Col::Count>& setBy = known->second.setBy;
    StockMasterRecord after = item.after;
    // Takes one text field of the item. A value that an earlier row set must be repeated or left
    // empty. Text that already matches what the field shows is not written again, so a field
    // padded with zero bytes instead of spaces does not turn up as a change.
    auto own = [&](int column, const std::string& value, std::string& field, size_t width) {
      if (!cells[static_cast<size_t>(column)]) return;
      if (setBy[static_cast<size_t>(column)] && Shown(field) != TrimRight(value))
        return refuse(column, "disagrees with row " + std::to_string(setBy[static_cast<size_t>(column)]));
      if (Shown(field) != TrimRight(value)) field = FieldText(value, width);
    };
    if (cells[Col::Description])
      own(Col::Description, *cells[Col::Description], after.description, DescriptionWidth);
    if (cells[Col::Category]) own(Col::Category, *cells[Col::Category], after.categoryCode, CodeFieldWidth);
    if (cells[Col::Manufacturer])
      own(Col::Manufacturer, *cells[Col::Manufacturer], after.manufacturerCode, CodeFieldWidth);
    if (cost) {
      // Compared with the cost as it stands after the earlier rows, and only when one of them gave
      // it; the first row to give a cost may differ from the file.
      if (setBy[Col::Cost] && after.costPrice != *cost)
        refuse(Col::Cost, "disagrees with row " + std::to_string(setBy[Col::Cost]));
      after.costPrice = *cost;
    }

    // The store line.
    ImportItem::Line storeLine;
    // Claims this store line of the item for the row. A row that finds it claimed is refused with
    // the number of the row that holds it, since two rows could give different figures for one
    // record.
    if (line > 0) {
      auto [other, firstTime] = lineRows_.try_emplace({number, line}, row.number);
      if (!firstTime)
        refuse(column_[Col::Store] >= 0 && cells[Col::Store] ? Col::Store : Col::StoreLine,
               "store line " + std::to_string(line) + " of " + Cp437ToUtf8(number) + " is in row " +
                   std::to_string(other->second) + " too");
      // A new item has no master record yet, so there is no store record to read and its line
      // starts blank.
      storeLine.storeLine = line;
      storeLine.before =
          item.isNew
              ? BlankStoreLine(number)
              : inv_.files.storeStock.Read<StoreStockRecord>(StoreRecordNumber(item.masterRecord, line));
      StoreStockRecord& s = storeLine.after = storeLine.before;
      if (retail) s.retailPrice = static_cast<float>(*retail);
      // Sets only the figures the row gives. The cast cannot cut a value, because the range was
      // checked when the cell was read.
      auto set = [&](int column, int16_t& field) {
        if (figure[static_cast<size_t>(column)])
          field = static_cast<int16_t>(*figure[static_cast<size_t>(column)]);
      };
      set(Col::Beginning, s.beginInventory);
      set(Col::In, s.quantityIn);
      set(Col::Out, s.quantityOut);
      set(Col::Counted, s.countedQuantity);
      set(Col::SoldThisMonth, s.soldThisMonth);
      set(Col::SoldYearToDate, s.soldYearToDate);
      // What the books say is there, as the reports count it.
      long total = long{s.beginInventory} + long{s.quantityIn} - long{s.quantityOut};
      // The stored total follows the three figures it is made of, and is left alone when the row
      // gives none of them. The comparison below uses the uncut total.
      if (figure[Col::Beginning] || figure[Col::In] || figure[Col::Out]) s.totalInventory = Saturated(total);
      if (figure[Col::Total] && *figure[Col::Total] != total)
        refuse(Col::Total, std::to_string(*figure[Col::Total]) + " is not beginning + in - out (" +
                               std::to_string(total) + ")");
      // Values are money, rounded to the cent.
      auto value = [&](int column, const std::optional<double>& given, long quantity, double price) {
        if (!given) return;
        double expected = static_cast<double>(quantity) * price;
        // Half a cent allows for rounding to the cent: 3 x 1.335 is 4.005, and both 4.00 and 4.01
        // pass. The second term grows with the amount to absorb floating-point error; at 1,000,000
        // it adds 0.001.
        if (std::fabs(*given - expected) > 0.005 + 1e-9 * std::max(1.0, std::fabs(expected)))
          refuse(column, Shortest(*given) + " is not " +
                             (column == Col::CountedValueAtCost ? "counted" : "total") + " x " +
                             (column == Col::ValueAtRetail ? "retail price" : "cost") + " (" +
                             Shortest(expected) + ")");
      };
      // Uses the cost as this row leaves it, so a file that changes the cost has to carry values
      // worked out with the new one.
      value(Col::ValueAtCost, valueAtCost, total, after.costPrice);
      value(Col::CountedValueAtCost, countedValue, s.countedQuantity, after.costPrice);
      // Uses the price as stored in the float. For 19.99 and a total of 100 that differs from 1999
      // by far less than half a cent, so the check still passes.
      value(Col::ValueAtRetail, valueAtRetail, total, static_cast<double>(s.retailPrice));
    }
    if (!refused.empty()) {
      if (line > 0) lineRows_.erase({number, line});
      return Keep(refused);
    }
    // Noted only for an accepted row, so that "disagrees with row" names a row whose value is
    // really in the plan. The first row to give a field keeps its place here.
    for (int c : {Col::Description, Col::Category, Col::Manufacturer, Col::Cost})
      if (cells[static_cast<size_t>(c)] && !setBy[static_cast<size_t>(c)])
        setBy[static_cast<size_t>(c)] = row.number;
    item.after = after;
    // A row without a store changes just the item's own fields and adds no line.
    if (line > 0) item.lines.push_back(storeLine);
  }

 private:
  void Refuse(int row, const std::string& column, std::string reason) {
    plan_.refused.push_back({row, column, std::move(reason)});
  }
  // Moves the row's refusals into the plan; the row's list is not used afterwards.
  void Keep(std::vector<ImportRefusal>& refused) {
    for (ImportRefusal& r : refused) plan_.refused.push_back(std::move(r));
  }

  static StoreStockRecord BlankStoreLine(const std::string& number) {
    StoreStockRecord s;
    // The number padded to 14 characters plus one space fills 15, so A12 is followed by 12 spaces.
    s.stockNumber = FieldText(number, StockNumberWidth) + " ";
    return s;
  }

  // The store line the row names by "store line" or "store" (which must agree), checked
  // against "store name"; 0 when it names none, or when what it names is refused.
  template <class Refuse>
  int StoreLineOf(Cells& cells, Refuse& refuse) {
    // Slot 0 of the store table is not a store, so the table holds one store less than its size.
    const int stores = std::min<int>(inv_.StoreCount, static_cast<int>(inv_.StoreTable.size()) - 1);
    int line = 0;
    if (cells[Col::StoreLine]) {
      std::optional<long> n = Whole(*cells[Col::StoreLine]);
      if (!n || *n < 1 || *n > stores || *n > ItemStoreLineCount) {
        refuse(Col::StoreLine, "\"" + Cp437ToUtf8(*cells[Col::StoreLine]) + "\" is not a store line 1 to " +
                                   std::to_string(std::min(stores, ItemStoreLineCount)));
        return 0;
      }
      line = static_cast<int>(*n);
    }
    if (cells[Col::Store]) {
      std::string abbreviation = UpperCase(*cells[Col::Store]);
      int named = 0;
      // Ends at the first store with this abbreviation. The search includes stores above the item
      // lines, so that these get their own message below and not "is not a store".
      for (int k = 1; k <= stores && !named; ++k)
        if (TrimRight(inv_.StoreTable[static_cast<size_t>(k)].abbreviation) == abbreviation) named = k;
      if (named == 0) {
        refuse(Col::Store, "\"" + Cp437ToUtf8(abbreviation) + "\" is not a store of STRINF.DT2");
        return 0;
      }
      if (named > ItemStoreLineCount) {
        refuse(Col::Store, "store " + Cp437ToUtf8(abbreviation) + " is line " + std::to_string(named) +
                               ": only lines 1 to 15 have item records");
        return 0;
      }
      // Both columns may be given, as long as they lead to the same line; neither takes
      // precedence.
      if (line != 0 && line != named) {
        refuse(Col::Store, "store " + Cp437ToUtf8(abbreviation) + " is store line " + std::to_string(named) +
                               ", not " + std::to_string(line));
        return 0;
      }
      line = named;
    }
    // A name alone does not select a store: it only confirms the one found by line or
    // abbreviation.
    if (cells[Col::StoreName] && line == 0) {
      refuse(Col::StoreName, "belongs to a store: give the \"store\" or the \"store line\" of the row");
      return 0;
    }
    if (cells[Col::StoreName]) {
      std::string name = Shown(inv_.StoreTable[static_cast<size_t>(line)].name);
      if (TrimRight(*cells[Col::StoreName]) != name) {
        refuse(Col::StoreName, "store line " + std::to_string(line) + " is " + Cp437ToUtf8(name));
        return 0;
      }
    }
    return line;
  }

  // Starts the plan's entry for a number at its first row, with the record on file or a blank one
  // as `before`, and puts the entry's index into `rows`. When it returns false it has added
  // nothing to the plan.
  template <class Refuse>
  bool NewOrExisting(const std::string& number, int row, ItemRows& rows, Refuse& refuse) {
    ImportItem item;
    item.stockNumber = number;
    if (std::optional<StockMatch> match = FindStockNumber(inv_, number)) {
      // Checked before the read, so that an index entry pointing at a missing record is refused by
      // name.
      if (!MasterRecordExists(inv_, match->masterRecord)) {
        refuse(Col::StockNumber, "the index names record " + std::to_string(match->masterRecord) +
                                     " of ST-2.DT1, which is not there");
        return false;
      }
      item.masterRecord = match->masterRecord;
      item.indexPosition = match->position;
      item.before = inv_.files.stockMaster.Read<StockMasterRecord>(match->masterRecord);
    } else {
      // room_ is fixed when planning starts and the plan takes no records itself, so the new items
      // are counted here against it.
      if (newItems_ >= room_) {
        refuse(Col::StockNumber,
               "no room for another item: the stock file holds at most " + std::to_string(MaxMasterRecord));
        return false;
      }
      ++newItems_;
      item.isNew = true;
      // As a new stock number starts: blank fields, cost 0.
      StockMasterRecord& m = item.before;
      m.stockNumber = FieldText(number, StockNumberWidth);
      m.description = std::string(DescriptionWidth, ' ');
      m.manufacturerCode = std::string(CodeFieldWidth, ' ');
      m.categoryCode = std::string(CodeFieldWidth, ' ');
      m.costPrice = 0;
      m.reservedText1 = std::string(10, ' ');
      m.reservedText2 = std::string(8, ' ');
    }
    // Fields that no row gives keep these values and so compare as unchanged.
    item.after = item.before;
    (void)row;
    // The size before the push is the index the new item gets.
    rows.item = plan_.items.size();
    plan_.items.push_back(std::move(item));
    return true;
  }

  Inventory& inv_;
  ImportPlan& plan_;
  // For each ImportColumn, the position of its cell in a row, or -1 when the header lacks it.
  std::array<int, Col::Count> column_{};
  std::set<std::string> categories_, manufacturers_;
  // Keyed by the upper-case stock number. Both maps last for the whole file, so rows of one item
  // need not stand together.
  std::map<std::string, ItemRows> itemRows_;
  std::map<std::pair<std::string, int>, int> lineRows_;
  int room_ = 0;
  int newItems_ = 0;
};

// Shows a field without its padding and in UTF-8, as the fields themselves are in code page 437.
std::string Quoted(std::string_view field) { return "\"" + Cp437ToUtf8(Shown(field)) + "\""; }

// "field old -> new" for each field that differs.
void MasterChanges(const StockMasterRecord& a, const StockMasterRecord& b, std::vector<std::string>& out) {
  if (a.description != b.description)
    out.push_back("description " + Quoted(a.description) + " -> " + Quoted(b.description));
  if (a.categoryCode != b.categoryCode)
    out.push_back("category " + Quoted(a.categoryCode) + " -> " + Quoted(b.categoryCode));
  if (a.manufacturerCode != b.manufacturerCode)
    out.push_back("manufacturer " + Quoted(a.manufacturerCode) + " -> " + Quoted(b.manufacturerCode));
  if (a.costPrice != b.costPrice)
    out.push_back("cost " + Shortest(a.costPrice) + " -> " + Shortest(b.costPrice));
}

void LineChanges(const StoreStockRecord& a, const StoreStockRecord& b, std::vector<std::string>& out) {
  if (a.retailPrice != b.retailPrice)
    out.push_back("retail price " + Shortest(a.retailPrice) + " -> " + Shortest(b.retailPrice));
  auto figure = [&](const char* name, int16_t x, int16_t y) {
    if (x != y) out.push_back(std::string(name) + " " + std::to_string(x) + " -> " + std::to_string(y));
  };
  figure("beginning", a.beginInventory, b.beginInventory);
  figure("in", a.quantityIn, b.quantityIn);
  figure("out", a.quantityOut, b.quantityOut);
  figure("counted", a.countedQuantity, b.countedQuantity);
  figure("sold this month", a.soldThisMonth, b.soldThisMonth);
  figure("sold year to date", a.soldYearToDate, b.soldYearToDate);
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string s;
  for (const std::string& p : parts) s += (s.empty() ? "" : ", ") + p;
  return s;
}

}  // namespace

// A fault of the file as a whole is reported under row 0, one of the header under row 1. A bad
// header ends the planning, since no cell could be assigned without it; a bad row does not, so the
// later rows are still checked.
ImportPlan PlanCsvImport(Inventory& inv, std::string_view csv) {
  ImportPlan plan;
  std::vector<CsvRow> rows;
  std::string error;
  if (!ParseCsv(csv, rows, error)) {
    plan.refused.push_back({0, "", error});
    return plan;
  }
  if (rows.empty()) {
    plan.refused.push_back({0, "", "the file is empty: it needs a header row"});
    return plan;
  }
  Planner planner(inv, plan);
  if (!planner.Header(rows[0])) return plan;
  for (size_t i = 1; i < rows.size(); ++i) planner.Row(rows[i]);
  return plan;
}

int ImportPlan::Added() const {
  return static_cast<int>(
      std::count_if(items.begin(), items.end(), [](const ImportItem& i) { return i.isNew; }));
}

// Counts an item once however many of its store lines differ. An item whose rows repeat what is on
// file is not counted.
int ImportPlan::ItemsChanged() const {
  int n = 0;
  for (const ImportItem& i : items) {
    if (i.isNew) continue;
    bool changed = !(i.after == i.before);
    for (const ImportItem::Line& l : i.lines) changed |= !(l.after == l.before);
    n += changed;
  }
  return n;
}

// The lines of new items are left out, as Added already stands for those items.
int ImportPlan::StoreLinesChanged() const {
  int n = 0;
  for (const ImportItem& i : items)
    if (!i.isNew)
      for (const ImportItem::Line& l : i.lines) n += !(l.after == l.before);
  return n;
}

// Gives one line for a new item with its store lines, and for a known item one line for its own
// fields and one per changed store line, such as "change A12: cost 1.5 -> 2". Items without a
// difference give no line.
std::vector<std::string> ImportPlan::Describe() const {
  std::vector<std::string> out;
  for (const ImportItem& i : items) {
    std::string number = Cp437ToUtf8(i.stockNumber);
    if (i.isNew) {
      std::string lines;
      for (const ImportItem::Line& l : i.lines)
        lines += (lines.empty() ? "" : ", ") + std::to_string(l.storeLine);
      out.push_back("add " + number + " " + Quoted(i.after.description) +
                    (lines.empty() ? std::string(", no store line") : ", store lines " + lines));
      continue;
    }
    std::vector<std::string> changes;
    MasterChanges(i.before, i.after, changes);
    if (!changes.empty()) out.push_back("change " + number + ": " + Joined(changes));
    for (const ImportItem::Line& l : i.lines) {
      std::vector<std::string> lineChanges;
      LineChanges(l.before, l.after, lineChanges);
      if (!lineChanges.empty())
        out.push_back("change " + number + " store line " + std::to_string(l.storeLine) + ": " +
                      Joined(lineChanges));
    }
  }
  return out;
}

// Writes the items the plan holds and does not look at plan.refused, so a caller that wants all or
// nothing has to check that first. The plan is not const because the master records and index
// positions found here are written back into it.
void ApplyCsvImport(Inventory& inv, ImportPlan& plan) {
  // Declared before the transaction, so the transaction is ended before the turn is given up.
  WriteTurn turn(inv);
  Transaction t(inv.journal, "import of items from a spreadsheet");
  bool added = false;
  for (ImportItem& item : plan.items) {
    if (item.isNew) {
      // Taken as a new stock number takes its records; the plan made sure there is room.
      ItemStoreRecords lines{};
      // Placed by store line number; the lines that no row gave stay as the empty initializer left
      // them.
      for (const ImportItem::Line& l : item.lines) lines[static_cast<size_t>(l.storeLine)] = l.after;
      std::optional<int16_t> m = AddNewStockItem(inv, item.after, lines);
      // Throws before the commit, so the import is not committed with some of its items absent.
      if (!m) throw FatalError("No room for new stock numbers in ST-2.DT1");
      item.masterRecord = *m;
      added = true;
      continue;
    }
    if (!(item.after == item.before)) {
      inv.files.stockMaster.Write(item.masterRecord, item.after);
      if (item.after.categoryCode != item.before.categoryCode) {
        // The plan's position is of the index as it was planned on.
        item.indexPosition = IndexPositionOf(inv, item.masterRecord, item.indexPosition);
        // The index holds its own copy of the category, cut to two characters: a field of AB and
        // two spaces becomes AB. Without this step the walks by category would still find the item
        // under its old code.
        inv.StockIndex[static_cast<size_t>(item.indexPosition)].categoryCode =
            item.after.categoryCode.substr(0, 2);
        WriteIndexEntry(inv, item.indexPosition);
      }
    }
    for (const ImportItem::Line& l : item.lines)
      if (!(l.after == l.before))
        inv.files.storeStock.Write(StoreRecordNumber(item.masterRecord, l.storeLine), l.after);
  }
  // New entries stand at the index's end; the lookup finds them, but the re-sort puts
  // them in their places as F8 would.
  if (added) ResortStockIndex(inv);
  // Reached only when every item and the re-sort went through without an exception.
  t.Commit();
}
