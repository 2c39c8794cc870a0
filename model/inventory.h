// The data the program works on: the open data files, the in-memory tables and the
// counts derived from them, under the names the rest of the program knows them by.
// Every operation of model/ is a function of this state, so that a screen, a test, a
// benchmark or a tool can call it alike; nothing here knows a screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/datafile.h"
#include "core/records.h"
#include "core/storage.h"
#include "core/transaction.h"

struct DataFiles {
  explicit DataFiles(Journal& journal);
  DataFile stockIndex;         // st-1.DT1
  DataFile stockMaster;        // ST-2.DT1
  DataFile storeStock;         // STORE-3.DT1
  DataFile storeInfo;          // STRINF.DT2
  DataFile movementLog;        // MOVEMENT.DT2
  DataFile categoryCodes;      // CATCD.DT2
  DataFile manufacturerCodes;  // MANCD.DT2
  // In the order they are opened.
  std::array<DataFile*, 7> all();
};

// What keeps a lookup of a number that is not on file down to a few halvings while the
// index stands partly out of order (between a change and the next re-sort). Invariant:
// the entries at the positions of `inOrder` are in index order, and `outOfOrder` holds
// every other position 1 to `count` with its stock number, ordered by number, then
// position. model/stock_index.cpp keeps it; nothing else touches it.
struct StockLookupTables {
  bool built = false;
  int16_t count = 0;  // the StockIndexCount it was built for
  std::vector<int16_t> inOrder;
  std::vector<std::pair<std::string, int16_t>> outOfOrder;
};

struct Inventory {
  // Tests pass a FaultStorage to fail or cut short any file call.
  explicit Inventory(std::string dataDir, Storage& storage = PosixStorage());
  virtual ~Inventory() { journal.OnMoved(nullptr); }
  Inventory(const Inventory&) = delete;
  Inventory& operator=(const Inventory&) = delete;
  // After the tables were read again because another copy committed: what the caller
  // keeps about them (a position in the index) is found again.
  virtual void TablesReloaded() {}

  const std::string dataDir;
  // Every write to the data files is part of one of its transactions.
  Journal journal;
  DataFiles files;

  // Tables; entry k is at [k], [0] is unused.
  std::vector<StockIndexEntry> StockIndex;
  std::vector<StoreInfoRecord> StoreTable;
  StockLookupTables StockLookup;
  // The bytes StockIndex and StoreTable were last loaded from: another copy's commit that
  // left them as they were (a posting) needs no new load.
  std::vector<uint8_t> LoadedIndexBytes;
  std::vector<uint8_t> LoadedStoreBytes;

  // Counts derived from the files.
  int16_t StockIndexCount = 0;
  int16_t NextMasterRecord = 0;
  int16_t FreeSlotCount = 0;
  int16_t StoreCount = 0;
  int16_t MovementCount = 0;
  int16_t CategoryCount = 0;
  int16_t ManufacturerCount = 0;

  // An entry was changed or added since the last re-sort: the index may stand out of
  // order, and the stock screens offer the re-sort when they are left.
  bool IndexResortPending = false;
  // True while StockIndex stands in category order; only in memory, st-1.DT1 keeps the
  // stock-number order.
  bool CategoryOrderFlag = false;
  // Set when the user goes on past damaged data files: every operation that writes
  // refuses to start and the files refuse writes as well.
  bool ReadOnly = false;
  // Started with --read-only (a counter's terminal): the same, for that reason.
  bool ReadOnlyTerminal = false;
};
