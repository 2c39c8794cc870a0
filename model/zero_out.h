// The month-end zero-out of one store, and the backup taken before the first.
//
// The zero-out cannot be undone by the user: it clears the month's figures and removes
// the month's movement history. So, before it changes anything:
//   1. the data files and every movement invoice file are copied into
//      backup/<YYYY-MM-DD>-<HHMMSS>/ of the data directory, as the backup command does,
//      and nothing is zeroed when the copy cannot be made;
//   2. each store is one transaction: its zeroed store records, its record with the new
//      month and the removal of its movement invoice file reach the files together or
//      not at all. The new month is asked before the transaction begins, and the
//      screen calls the store complete only after the commit, so an interruption
//      anywhere, at the month question included, leaves the store either wholly zeroed
//      with its new month or untouched, and what was called complete is on disk.
//   3. a store whose counts were not merged since its last zero-out (MergedThisMonth of
//      model/count_merge.h: the merge leaves a count or a sold figure, the zero-out
//      clears both) is zeroed only on the user's explicit word: zeroing it would make
//      every beginning inventory 0.
#pragma once

#include <string>

#include "core/file_copy.h"
#include "core/platform.h"
#include "core/records.h"
#include "core/transaction.h"
#include "model/inventory.h"
#include "model/write_turn.h"

// Starts the record's new month: the count becomes the beginning inventory and the
// month's figures 0. True when the record is to be written back, which is exactly when
// the item is carried (retail price above 0); otherwise it is left as it was.
bool ZeroStoreStock(StoreStockRecord& record);

// Copies the seven data files and every movement invoice file, whatever store it
// belongs to, into backup/<YYYY-MM-DD>-<HHMMSS>/ of the data directory (the time read
// from `platform`). The folder, or the reason there is none (then nothing may be zeroed).
FolderCopy BackUpBeforeZeroOut(Inventory& p, Platform& platform);

// The zero-out of store line `line`, one transaction. Constructing it opens the
// transaction and zeroes the store's records of every item of the index; Complete gives
// the store its new month, removes its movement invoice file and commits. Destroyed
// without Complete (an interruption before the commit), it leaves the store as it was.
class StoreZeroOut {
 public:
  StoreZeroOut(Inventory& p, int line);
  StoreZeroOut(const StoreZeroOut&) = delete;
  StoreZeroOut& operator=(const StoreZeroOut&) = delete;
  // The store's record as written, now also in StoreTable.
  StoreInfoRecord Complete(const std::string& newMonth);

 private:
  Inventory& p_;
  int line_;
  // Held from before the store's records are read until the commit: a posting to the
  // store waits for it, and reads the zeroed figures.
  WriteTurn turn_;
  Transaction transaction_;
  StoreInfoRecord store_;
};
