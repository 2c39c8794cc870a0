// Sample data sets written with the program's own records and data files: a shop to try
// every screen on, and the largest data set the files hold, for the benchmarks.
#pragma once

#include <string>
#include <vector>

#include "core/records.h"

struct SampleShape {
  int items = 2184;             // stock items, master records 1 to items (at most 2184)
  int stores = 30;              // store locations (at most 30; lines 1 to 15 carry figures)
  int categories = 100;         // category codes; the first 26 are the single letters A to Z
  int manufacturers = 200;      // manufacturer codes
  int loggedMovements = 0;      // movements in MOVEMENT.DT2, not yet closed out
  int closedMovements = 0;      // movements already in the per-store movement invoice files
  int deleted = 0;              // items deleted since, their records free for reuse
  bool everyLinePriced = true;  // otherwise a store carries about two items in three
  unsigned seed = 1;
};

// 2184 items in 30 stores, every store line priced, 1,000 movements waiting for close-out.
SampleShape LargestSample();
// A small shop: 60 items in 6 stores, some lines unpriced, a few deleted items.
SampleShape SmallSample();

// Writes the data set into `dir`, which must hold no data files yet. The index is left
// as the program's own re-sort leaves it, so every lookup works from the start.
void WriteSample(const std::string& dir, const SampleShape& shape);

// The store locations, the stock items (master records 1 to items) and `count`
// movements between them, as WriteSample makes them.
std::vector<StoreInfoRecord> SampleStores(const SampleShape& shape);
std::vector<StockMasterRecord> SampleItems(const SampleShape& shape);
std::vector<MovementRecord> SampleMovements(const SampleShape& shape, int count, unsigned seed);
