#include "st/stock_index.h"

#include <algorithm>
#include <cstring>

bool StockNumberLess(const std::string& a, const std::string& b) {
  // std::string compares char as signed on this machine; the index orders unsigned.
  size_t n = std::min(a.size(), b.size());
  int c = std::memcmp(a.data(), b.data(), n);
  return c != 0 ? c < 0 : a.size() < b.size();
}

void GapSortIndex(std::vector<StockIndexEntry>& ix, int first, int last, IndexEntryLess less) {
  if (last - first < 1) return;
  for (int gap = (last - first + 1) / 2; gap > 0; gap /= 2) {
    int limit = last - gap;
    int swapped;
    do {
      swapped = 0;
      for (int row = first; row <= limit; ++row) {
        if (less(ix[row + gap], ix[row])) {
          std::swap(ix[row], ix[row + gap]);
          swapped = row;
        }
      }
      limit = swapped - gap;
    } while (swapped != 0);
  }
}

void FindStockNumber(Program& p) {
  p.StockNotFound = 1;
  auto found = [&](int position) {
    p.IndexPosition = static_cast<int16_t>(position);
    p.CurrentMasterRecord = p.StockIndex[position].masterRecord;
    p.StockNotFound = 0;
  };
  int low = 1, high = p.StockIndexCount;
  while (low <= high) {
    int mid = (low + high) / 2;
    std::string e = TrimRight(p.StockIndex[mid].stockNumber);
    if (p.StockKey == e) return found(mid);
    if (StockNumberLess(e, p.StockKey)) {
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  // Entries changed, reused or added since the last re-sort may stand out of order; the
  // halving can miss them, a scan cannot. Misses are rare and the index is in memory.
  for (int i = 1; i <= p.StockIndexCount; ++i) {
    if (TrimRight(p.StockIndex[i].stockNumber) == p.StockKey) return found(i);
  }
}

bool StockNumberInUse(const Program& p, const std::string& number, int ownPosition) {
  for (int i = 1; i <= p.StockIndexCount && i < static_cast<int>(p.StockIndex.size()); ++i)
    if (i != ownPosition && TrimRight(p.StockIndex[i].stockNumber) == number) return true;
  return false;
}

bool MasterRecordExists(const Program& p) {
  int16_t m = p.CurrentMasterRecord;
  return m >= 1 && m <= MaxMasterRecord && m <= p.files.stockMaster.Count();
}

void CountFreeSlots(Program& p) {
  p.FreeSlotCount = 0;
  for (int i = 1; i <= p.StockIndexCount && TrimRight(p.StockIndex[i].stockNumber) == "0"; ++i)
    p.FreeSlotCount = static_cast<int16_t>(i);
}

void ResortStockIndex(Program& p) {
  Console& con = p.con;
  con.Cls();
  con.At(15, 10).Text("SORT ROUTINE IN-PROGRESS").LineEnd();
  con.Refresh();

  // The index is rewritten in place: cut short, it would lose some items and hold others
  // twice. All of it is written, or none.
  Transaction resort(p.journal, "stock index re-sort");
  DataFile& file = p.files.stockIndex;
  int n = file.Count();
  std::vector<StockIndexEntry>& ix = p.StockIndex;
  ix.assign(static_cast<size_t>(n) + 1, StockIndexEntry{});
  for (int i = 1; i <= n; ++i) ix[i] = file.Read<StockIndexEntry>(i);

  // The file's order is this algorithm's.
  GapSortIndex(ix, 1, n, [](const StockIndexEntry& a, const StockIndexEntry& b) {
    return StockNumberLess(a.stockNumber, b.stockNumber);
  });

  // Blank entries (master record 0) do not go back to the file. They leave memory too,
  // so that entry i stays record i and an entry written in place lands on its own record.
  std::vector<StockIndexEntry> kept(1);
  for (int i = 1; i <= n; ++i)
    if (ix[i].masterRecord != 0) kept.push_back(ix[i]);
  ix = std::move(kept);
  p.StockIndexCount = static_cast<int16_t>(ix.size() - 1);
  CountFreeSlots(p);
  for (int i = 1; i <= p.StockIndexCount; ++i) file.Write(i, ix[i]);
  // A shorter index must not leave its old last records behind as duplicates. Nor may
  // it end before a master record its entries name: opening the files takes the next
  // new item's master record from the file's length, and would hand that one out again.
  // Records kept for that reason are blank.
  int16_t highest = 0;
  for (int i = 1; i <= p.StockIndexCount; ++i) highest = std::max(highest, ix[i].masterRecord);
  int length = std::max<int>(p.StockIndexCount, std::min<int>(n, highest));
  for (int i = p.StockIndexCount + 1; i <= length; ++i) file.Write(i, StockIndexEntry{});
  if (length < n) file.Truncate(length);
  resort.Commit();
}

void WriteIndexEntry(Program& p, int position) { p.files.stockIndex.Write(position, p.StockIndex[position]); }

int16_t NewItemMasterRecord(const Program& p) {
  if (p.FreeSlotCount > 0) return p.StockIndex[p.FreeSlotCount].masterRecord;
  // A damaged index can already name the next record; handing it out again would make
  // two entries show one item. The start-up check names such an index, this keeps a
  // run that goes on regardless from doing harm.
  auto named = [&p](int m) {
    for (int i = 1; i <= p.StockIndexCount && i < static_cast<int>(p.StockIndex.size()); ++i)
      if (p.StockIndex[i].masterRecord == m) return true;
    return false;
  };
  int m = p.NextMasterRecord;
  while (m <= MaxMasterRecord && named(m)) ++m;
  return static_cast<int16_t>(m);
}

void AddIndexEntry(Program& p, const std::string& stockNumber, const std::string& categoryCode,
                   int16_t masterRecord) {
  if (p.FreeSlotCount > 0) {
    StockIndexEntry& e = p.StockIndex[p.FreeSlotCount];
    e.stockNumber = FieldText(stockNumber, 14);
    e.categoryCode = FieldText(categoryCode.substr(0, 2), 2);
    WriteIndexEntry(p, p.FreeSlotCount);
    --p.FreeSlotCount;
    return;
  }
  StockIndexEntry e;
  e.stockNumber = FieldText(stockNumber, 14);
  e.masterRecord = masterRecord;
  e.categoryCode = FieldText(categoryCode.substr(0, 2), 2);
  p.files.stockIndex.Write(masterRecord, e);
  p.NextMasterRecord = std::max<int16_t>(p.NextMasterRecord, static_cast<int16_t>(masterRecord + 1));
  // The entry also stands in memory at its record number, so that it is found, and
  // changed in place, before the next re-sort.
  if (p.StockIndex.size() <= static_cast<size_t>(masterRecord)) p.StockIndex.resize(masterRecord + 1);
  p.StockIndex[masterRecord] = e;
  p.StockIndexCount = std::max<int16_t>(p.StockIndexCount, masterRecord);
}
