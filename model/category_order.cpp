/*
 * Switches the in-memory stock index between its stored stock-number order and an order by
 * category. CategoryOrderFlag records which of the two it stands in, so that sorting and reloading
 * happen only when needed. A walk that was interrupted finds its place again by key, which works
 * only while the index is in category order.
 */
#include "model/category_order.h"

#include <utility>
#include <vector>

#include "model/data_files.h"
#include "model/stock_index.h"

namespace {

// Has to agree with the two sorts of OrderIndexByCategory, because CategoryResumePosition searches
// their result with it.
bool CategoryKeyLess(const StockIndexEntry& a, const StockIndexEntry& b) {
  if (a.categoryCode != b.categoryCode) return StockNumberLess(a.categoryCode, b.categoryCode);
  return StockNumberLess(a.stockNumber, b.stockNumber);
}

}  // namespace

void OrderIndexByCategory(Inventory& p) {
  std::vector<StockIndexEntry>& ix = p.StockIndex;
  const int n = p.StockIndexCount;
  GapSortIndex(ix, 1, n, IndexSortField::CategoryCode);
  // Then each run of one code by stock number.
  for (int first = 1; first <= n;) {
    // `end` is the last entry of the run, itself included: codes A A B give the runs 1 to 2 and 3
    // to 3.
    int end = first;
    while (end + 1 <= n && ix[end + 1].categoryCode == ix[first].categoryCode) ++end;
    GapSortIndex(ix, first, end, IndexSortField::StockNumber);
    first = end + 1;
  }
  IndexReplaced(p);
  p.CategoryOrderFlag = true;
}

void EnsureCategoryOrder(Inventory& p) {
  if (!p.CategoryOrderFlag) OrderIndexByCategory(p);
}

bool RestoreIndexOrder(Inventory& p) {
  if (!p.CategoryOrderFlag) return false;
  // The table is read in full before an entry is replaced, so a read that throws leaves order and
  // flag as they were. The extra element makes room for the unused slot 0.
  std::vector<StockIndexEntry> stored = ReadTable<StockIndexEntry>(
      p.files.stockIndex, p.StockIndexCount, static_cast<size_t>(p.StockIndexCount) + 1);
  for (int i = 1; i <= p.StockIndexCount; ++i) p.StockIndex[i] = std::move(stored[static_cast<size_t>(i)]);
  IndexReplaced(p);
  p.CategoryOrderFlag = false;
  return true;
}

int CategoryResumePosition(const Inventory& p, int position, const std::string& categoryCode,
                           const std::string& stockNumber) {
  const int n = p.StockIndexCount;
  if (position >= 1 && position <= n && p.StockIndex[position].categoryCode == categoryCode &&
      p.StockIndex[position].stockNumber == stockNumber)
    return position;
  // The 0 plays no part: CategoryKeyLess compares only the code and the stock number.
  const StockIndexEntry stopped{stockNumber, 0, categoryCode};
  int i = 1;
  while (i <= n && CategoryKeyLess(p.StockIndex[i], stopped)) ++i;
  return i;
}
