// Items and prices from a spreadsheet: a CSV in the columns of the export's stock.csv,
// one row per item and store line. The plan says what would be done, row by row, and
// what is refused and why; applying it does all of it in one transaction, or nothing.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "model/inventory.h"

// The columns an import knows: the header names of the export's stock.csv.
namespace ImportColumn {
enum Id {
  StockNumber,
  Description,
  Category,
  Manufacturer,
  Cost,
  StoreLine,
  Store,
  StoreName,
  RetailPrice,
  Beginning,
  In,
  Out,
  Total,
  Counted,
  SoldThisMonth,
  SoldYearToDate,
  ValueAtCost,
  CountedValueAtCost,
  ValueAtRetail,
  Count
};
}  // namespace ImportColumn

struct ImportRefusal {
  int row = 0;         // as a spreadsheet numbers it: the header is row 1
  std::string column;  // the header name, or empty for the whole row
  std::string reason;
};

// What one item comes to: its master record and the store lines the rows name.
struct ImportItem {
  std::string stockNumber;  // trimmed, upper case, code page 437
  bool isNew = false;
  int16_t masterRecord = 0;  // an existing item's; a new one's is taken when applied
  int16_t indexPosition = 0;
  StockMasterRecord before, after;
  struct Line {
    int storeLine = 0;
    StoreStockRecord before, after;
  };
  std::vector<Line> lines;  // in the order of the rows
};

struct ImportPlan {
  std::vector<ImportRefusal> refused;
  std::vector<ImportItem> items;  // in the order their first rows stand
  int rows = 0;                   // data rows read, the header not counted
  // What would change, as lines for the user: an added item, or a field "old -> new".
  std::vector<std::string> Describe() const;
  int Added() const;
  int ItemsChanged() const;       // existing items whose master or a store line changes
  int StoreLinesChanged() const;  // store lines of existing items that change
  bool Ok() const { return refused.empty(); }
  bool ChangesAnything() const { return Added() > 0 || ItemsChanged() > 0; }
};

// Reads the CSV against the tables and files of `inv`; changes nothing.
ImportPlan PlanCsvImport(Inventory& inv, std::string_view csv);

// Writes what `plan` says in one transaction: new items take their master records as a
// new stock number does, existing ones get the changed records, and when items were
// added the index is sorted at the end. The plan must be Ok and made from the same state.
void ApplyCsvImport(Inventory& inv, ImportPlan& plan);
