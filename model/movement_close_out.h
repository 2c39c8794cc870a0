// The close-out of the movement log: every logged movement copied to the movement
// invoice files of its TO and its FROM store, the log deleted and the data files opened
// again.
#pragma once

#include <string>

#include "model/inventory.h"

enum class CloseOutOutcome {
  // MovementCount was 0: nothing was touched, the files stay open as they are.
  NothingLogged,
  // A store's file has no room for what waits for it; nothing was copied and the log is
  // whole.
  StoreFileFull,
  CopiedOut,
};

struct CloseOutResult {
  CloseOutOutcome outcome = CloseOutOutcome::NothingLogged;
  // CopiedOut: the movements the log held.
  long copied = 0;
  // StoreFileFull: the first full file (its name as it stands in the data directory),
  // the movements it holds and those waiting for it.
  std::string fullFile;
  long held = 0;
  long waiting = 0;
};

// A per-store file holds at most this many movements (record numbers are 16-bit).
constexpr long MaxStoreMovements = 32767;

CloseOutResult CloseOutMovements(Inventory& inv);
