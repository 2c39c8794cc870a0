// The store count merge, one item at a time: the counted quantity of an item in one
// store goes into its record with the sold quantity it implies and the year's running
// sales. Each count is written when it is merged (a write of its own, no transaction
// around the store), so that a merge stopped or cut short loses nothing merged.
#pragma once

#include <cstdint>

#include "core/records.h"
#include "model/inventory.h"

enum class CountMergeOutcome {
  Merged,
  // The item is not carried in the store (retail price 0): there is nothing to count.
  NotCarried,
  // The total, the sold quantity or the year to date would not fit a 16-bit field:
  // stored cut, it would corrupt the figures. Nothing was written.
  BeyondRange,
};

struct CountMergeResult {
  CountMergeOutcome outcome = CountMergeOutcome::Merged;
  // What the books say is there (beginning + in - out), the sold quantity the count
  // implies and the year to date with it, in full even when refused.
  long total = 0;
  long sold = 0;
  long yearToDate = 0;
  // The record as it stands after the call (as it was, when refused).
  StoreStockRecord record;
};

// Merges `counted` for master record `masterRecord` in store line `line` (1 to 15):
// the total, counted quantity, sold this month and sold year to date of its record.
CountMergeResult MergeCount(Inventory& p, int line, int16_t masterRecord, int16_t counted);

// Takes back a count merged over `before` (the record as MergeCount found it): the
// total, count, sold quantity and year to date of the record are `before`'s again, so
// that the item can be counted anew.
void UndoMergeCount(Inventory& p, int line, int16_t masterRecord, const StoreStockRecord& before);

// Whether a count of the store already went in this month: a carried item of the index
// holds a count or a sold figure (the zero-out clears both).
bool MergedThisMonth(Inventory& p, int line);
