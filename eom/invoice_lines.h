// What a store's invoice lists: the items it sold this month, in index order, and their
// lines, laid out from the record bytes without the records' text fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/console.h"
#include "core/printer.h"
#include "core/records.h"
#include "model/report_data.h"

// What an invoice line prints of an item's master record: columns 14 to 56, its stock
// number (14) and the first 29 characters of its description, zero bytes as spaces; and
// the cost of the yellow copy.
struct InvoiceItem {
  static constexpr size_t Length = StockMasterRecord::Length;
  static constexpr size_t Width = 43;
  char columns[Width];
  double costPrice;
  static InvoiceItem decode(const uint8_t* bytes);
};

// An item of a store's invoice: carried there (a retail price above 0) and sold this
// month (a figure other than 0), by its place in the walk.
struct InvoiceSale {
  size_t entry = 0;
  int16_t sold = 0;
  float retailPrice = 0;
};

// The index entries 1 to StockIndexCount that have a master record, in index order as
// the report found it, each item laid out once for every store's invoice. The invoices
// of a run walk this one list, so that each lists its items in the order the report
// sorted them, whatever another terminal's commit does to the index in memory while the
// paper is changed; the files are read as they were at the start too (ItemFiles).
class InvoiceWalk {
 public:
  InvoiceWalk(const Inventory& p, const ItemFiles& files);
  struct Entry {
    int16_t masterRecord;
    InvoiceItem item;
  };
  const Entry& operator[](size_t k) const { return entries_[k]; }
  // The sales of each store line of `lines`, at the same place, in walk order; none on
  // a line beyond 15, which has no store records (ItemFiles::StoreLine's rule). One walk
  // reads every line's records: an item's store records lie side by side.
  std::vector<std::vector<InvoiceSale>> Sales(const std::vector<int>& lines) const;
  // The master record of the index's last entry (0 or less when it has none), where
  // the walk ends; nothing for an empty index.
  std::optional<int16_t> lastMasterRecord() const { return last_; }

 private:
  const ItemFiles& files_;
  std::vector<Entry> entries_;
  std::optional<int16_t> last_;
};

// The line of an item on the invoice: units sold from column 5, the stock number and
// description from column 14, the retail price at 62 and the amount at 73, then the line
// end. Item by item through PrintLineOf: what the print items make of it, on any target.
void InvoiceItemLine(PrintTarget& out, const StockMasterRecord& item, int16_t sold, float retailPrice,
                     float amount);

// The same line put together from the laid-out item straight into the printer's kept
// bytes, when it starts at column 1 and every item stays at its column; false, with
// nothing printed, otherwise (InvoiceItemLine then prints it).
bool InvoiceItemLineOf(Printer& out, const InvoiceItem& item, int16_t sold, float retailPrice, float amount);
