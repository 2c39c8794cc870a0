// Opening the seven data files and loading the tables from them, as start-up does and
// as the movement close-out does again after it has closed every file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/datafile.h"
#include "model/inventory.h"

// Opens the seven data files and derives the record counts. Missing files are created
// empty, except one of the three item files beside another that holds data; start-up
// creates none until the files have been checked (DataFile::Open again creates them).
void OpenDataFiles(Inventory& p, bool createMissing = true);
void CloseDataFiles(Inventory& p);
// The record counts from the files' lengths.
void CountRecords(Inventory& p);
// Fills StockIndex and StoreTable from their files and counts the free slots.
void LoadTables(Inventory& p);
// After another copy's commit: the counts and the tables read again.
void RefreshTables(Inventory& p);

// A table of `size` entries, [0] unused: records 1 to n of `file` read in one call,
// blank entries after them.
template <class R>
std::vector<R> DecodeTable(const std::vector<uint8_t>& bytes, int n, size_t size) {
  std::vector<R> table;
  table.reserve(size);
  table.emplace_back();
  for (int k = 1; k <= n; ++k)
    table.push_back(R::decode(bytes.data() + static_cast<size_t>(k - 1) * R::Length));
  table.resize(size);
  return table;
}

// Records 1 to n of `file` in one call.
inline std::vector<uint8_t> ReadRecords(const DataFile& file, int n) {
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max(n, 0)) * file.recordLength());
  file.ReadBytes(1, n, bytes.data());
  return bytes;
}

template <class R>
std::vector<R> ReadTable(const DataFile& file, int n, size_t size) {
  return DecodeTable<R>(ReadRecords(file, n), n, size);
}
