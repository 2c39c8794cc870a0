#include "movement/movement_posting.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "model/data_files.h"
#include "model/stock_index.h"
#include "movement/movement_entry.h"

namespace {

// One side of a posting: the location typed for it and the figure it raises.
struct Side {
  const std::string& location;
  int16_t StoreStockRecord::*figure;
  const char* figureName;
};

struct Refusal {
  int storeLine;
  const char* figureName;
  long sum;
};

void ShowRefusals(Program& p, const std::vector<Refusal>& refusals) {
  Console& con = p.con;
  ClearMessageArea(p);
  con.Beep();
  con.At(20, 5).Text("***  MOVEMENT NOT POSTED  ***   NOTHING WAS CHANGED").LineEnd();
  int row = 21;
  for (const Refusal& r : refusals) {
    const StoreInfoRecord& store = p.StoreTable[r.storeLine];
    con.At(row++, 5).Text(r.figureName).Text(" at ");
    con.Color(14, 1);
    con.Text(TrimRight(store.name));
    con.Color(4, 7);
    con.Text(" (")
        .Text(store.abbreviation)
        .Text(") would be ")
        .Text(std::to_string(r.sum))
        .Text(r.sum > 0 ? ", above 32767" : ", below -32768")
        .LineEnd();
  }
  con.At(23, 1);
  con.WaitAnyKey();
  AskForFunctionKey(p);
}

// Stores whose abbreviation is blank have no movement invoice file.
bool HasMovementFile(const StoreInfoRecord& store) {
  return !store.abbreviation.empty() && static_cast<unsigned char>(store.abbreviation[0]) > 32;
}

// A per-store file holds at most 32767 movements (record numbers are 16-bit). The
// close-out checks every file's room before it copies anything, so that a full one stops
// it with the log still whole instead of ending the program half-way.
bool RoomInStoreFiles(Program& p) {
  std::map<std::string, long> adding;
  DataFile& log = p.files.movementLog;
  const int n = log.Count();
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max(n, 0)) * MovementRecord::Length);
  log.ReadBytes(1, n, bytes.data());
  for (int i = 1; i <= n; ++i) {
    auto r = MovementRecord::decode(bytes.data() + static_cast<size_t>(i - 1) * MovementRecord::Length);
    for (const std::string* location : {&r.toLocation, &r.fromLocation}) {
      int k = FindStoreLine(p, *location);
      if (k && HasMovementFile(p.StoreTable[k]))
        ++adding[StoreMovementFileName(p.StoreTable[k].abbreviation)];
    }
  }
  for (const auto& [name, count] : adding) {
    long long bytes = std::max(0LL, FileBytesOnDisk(p.dataDir, name));
    long have = RecordCountFor(bytes, MovementRecord::Length);
    if (have + count <= 32767) continue;
    Console& con = p.con;
    con.Cls();
    con.Beep();
    con.At(8, 5)
        .Text(ResolveFileName(p.dataDir, name))
        .Text(" is full: it holds ")
        .Text(std::to_string(have));
    con.Text(" movements,").LineEnd();
    con.At(9, 5).Text("room for ").Text(std::to_string(32767 - have)).Text(" more; ");
    con.Text(std::to_string(count)).Text(" are waiting.").LineEnd();
    con.At(11, 5).Text("Nothing was copied: every movement stays in ").Text(log.name()).Text(".").LineEnd();
    con.At(12, 5)
        .Text("Print the store's movement invoices and zero out its month (End of Month),")
        .LineEnd();
    con.At(13, 5).Text("which empties the file; the next close-out then copies them.").LineEnd();
    con.At(15, 5).Text("Press Any Key To Continue");
    con.WaitKey();
    return false;
  }
  return true;
}

}  // namespace

int FindStoreLine(const Program& p, const std::string& location) {
  int last = std::min<int>(p.StoreCount, static_cast<int>(p.StoreTable.size()) - 1);
  for (int k = 1; k <= last; ++k)
    if (p.StoreTable[k].abbreviation == location) return k;
  return 0;
}

void CheckRetailPrice(Program& p, int storeLine, const StoreStockRecord& record) {
  if (record.retailPrice != 0) return;
  Console& con = p.con;
  ClearMessageArea(p);
  con.Beep();
  con.At(21, 5).Text("***  WARNING  ***   DATA ACCEPTED BUT WILL NOT PRINT ON REPORTS").LineEnd();
  con.At(22, 5).Text("Change ");
  con.Color(14, 1);
  con.Text(TrimRight(p.StoreTable[storeLine].name));
  con.Color(4, 7);
  con.Text(" Retail Price To Greater Than $0.00").LineEnd();
  con.At(23, 1);
  con.WaitAnyKey();
}

void PostMovement(Program& p) {
  Console& con = p.con;
  MovementEntry& m = p.Movement;
  if (m.quantity == 0) {
    con.Beep();
    ClearMessageArea(p);
    con.At(20, 5).Text("Quantity set to Zero").LineEnd();
    con.At(22, 5).Text("Press Any Key To Continue     <SPACE BAR> To Enter Quantity").LineEnd();
    if (con.WaitKey() == " ") EnterQuantity(p);
  }

  const Side sides[] = {{m.fromLocation, &StoreStockRecord::quantityOut, "Units Out"},
                        {m.toLocation, &StoreStockRecord::quantityIn, "Units In"}};
  // Store lines above 15 have no store records: such a side changes no figures.
  int lines[2];
  for (int i = 0; i < 2; ++i) {
    int k = FindStoreLine(p, sides[i].location);
    lines[i] = k <= 15 ? k : 0;
  }

  // Both sides are checked, and warned about, before either is written: a refused
  // posting leaves the figures and the log as they were, in step with each other, and
  // no posting stands half-written while a warning waits for its key.
  StoreStockRecord records[2];
  std::vector<Refusal> refusals;
  for (int i = 0; i < 2; ++i) {
    if (!lines[i]) continue;
    records[i] =
        p.files.storeStock.Read<StoreStockRecord>(StoreRecordNumber(p.CurrentMasterRecord, lines[i]));
    long sum = static_cast<long>(records[i].*sides[i].figure) + m.quantity;
    if (sum < -32768 || sum > 32767) refusals.push_back({lines[i], sides[i].figureName, sum});
  }
  if (!refusals.empty()) return ShowRefusals(p, refusals);
  for (int i = 0; i < 2; ++i)
    if (lines[i]) CheckRetailPrice(p, lines[i], records[i]);

  // The raised figures and the log record reach the files together or not at all.
  Transaction posting(p.journal, "movement posting");
  // Read again for each side: FROM and TO may be the same store, one record.
  for (int i = 0; i < 2; ++i) {
    if (!lines[i]) continue;
    long n = StoreRecordNumber(p.CurrentMasterRecord, lines[i]);
    auto r = p.files.storeStock.Read<StoreStockRecord>(n);
    r.*sides[i].figure = static_cast<int16_t>(r.*sides[i].figure + m.quantity);
    p.files.storeStock.Write(n, r);
  }

  MovementRecord log;
  log.toLocation = m.toLocation;
  log.fromLocation = m.fromLocation;
  log.invoiceNumber = m.invoiceNumber;
  log.stockNumber = p.CurrentMaster.stockNumber;
  log.description = p.CurrentMaster.description;
  log.quantity = m.quantity;
  log.invoiceDate = m.invoiceDate.substr(0, 8);
  p.files.movementLog.Append(log);
  posting.Commit();
  ++p.MovementCount;

  m.quantity = 0;
  ShowQuantity(p);
  ClearMessageArea(p);
  con.At(20, 1).Text("Movement Complete, Continue With Next Stock # (F3-)").LineEnd();
  con.Text("or any other Function Key Action as needed").LineEnd();
}

void CloseOutMovements(Program& p) {
  Console& con = p.con;
  con.Cls();
  con.At(10, 5).Text("Closing Out Movement Routine").LineEnd();
  con.Refresh();
  if (p.MovementCount == 0 || !RoomInStoreFiles(p)) return;
  CloseDataFiles(p);

  // Each side of a movement is copied once, to the file of the first store with that
  // abbreviation, as posting raised the figures of the first one. Stores that share an
  // abbreviation share its file, and a second copy there would print as a second
  // movement on both stores' lists.
  std::vector<std::unique_ptr<DataFile>> fileOfLine(static_cast<size_t>(p.StoreCount) + 1);
  // The copies and the deletion of the log are one unit: however the close-out is
  // interrupted, a movement is either still in the log and in no store file, or in the
  // store files and no longer in the log. It can never be copied twice.
  Transaction closeOut(p.journal, "close-out of movements");
  for (int k = 1; k <= p.StoreCount && k < static_cast<int>(p.StoreTable.size()); ++k) {
    const std::string& abbreviation = p.StoreTable[k].abbreviation;
    if (!HasMovementFile(p.StoreTable[k])) continue;
    fileOfLine[k] =
        std::make_unique<DataFile>(p.journal, StoreMovementFileName(abbreviation), MovementRecord::Length);
    fileOfLine[k]->Open();
  }

  DataFile& log = p.files.movementLog;
  log.Open();
  int n = log.Count();
  std::vector<uint8_t> records(static_cast<size_t>(n) * MovementRecord::Length);
  log.ReadBytes(1, n, records.data());
  for (int i = 1; i <= n; ++i) {
    auto r = MovementRecord::decode(records.data() + static_cast<size_t>(i - 1) * MovementRecord::Length);
    for (const std::string* location : {&r.toLocation, &r.fromLocation}) {
      if (auto& f = fileOfLine[FindStoreLine(p, *location)]) f->Append(r);
    }
  }

  log.Close();
  DataFile::Remove(p.journal, log.name(), false);
  closeOut.Commit();
  for (auto& f : fileOfLine)
    if (f) f->Close();
  OpenDataFiles(p);
}
