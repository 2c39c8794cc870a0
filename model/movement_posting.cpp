#include "model/movement_posting.h"

#include <algorithm>

#include "core/transaction.h"
#include "model/file_names.h"
#include "model/stock_index.h"
#include "model/write_turn.h"

namespace {

// The figure each side raises.
int16_t StoreStockRecord::*Figure(MovementSide s) {
  return s == MovementSide::From ? &StoreStockRecord::quantityOut : &StoreStockRecord::quantityIn;
}

const std::string& Location(const MovementPosting& m, MovementSide s) {
  return s == MovementSide::From ? m.fromLocation : m.toLocation;
}

}  // namespace

int FindStoreLine(const Inventory& inv, const std::string& location) {
  int last = std::min<int>(inv.StoreCount, static_cast<int>(inv.StoreTable.size()) - 1);
  for (int k = 1; k <= last; ++k)
    if (inv.StoreTable[k].abbreviation == location) return k;
  return 0;
}

PostingResult CheckMovementPosting(const Inventory& inv, const MovementPosting& m) {
  PostingResult result;
  if (!MasterRecordExists(inv, m.masterRecord)) {
    result.outcome = PostingOutcome::NoSuchItem;
    return result;
  }
  // Both sides are checked before either is written: a refused posting leaves the
  // figures and the log as they were, in step with each other.
  for (MovementSide s : MovementSides) {
    PostingSide& side = result.sides[static_cast<size_t>(s)];
    int k = FindStoreLine(inv, Location(m, s));
    // Store lines above 15 have no store records.
    side.storeLine = k <= ItemStoreLineCount ? k : 0;
    if (!side.storeLine) continue;
    auto record =
        inv.files.storeStock.Read<StoreStockRecord>(StoreRecordNumber(m.masterRecord, side.storeLine));
    side.sum = static_cast<long>(record.*Figure(s)) + m.quantity;
    side.beyondRange = side.sum < -32768 || side.sum > 32767;
    side.unpriced = record.retailPrice == 0;
    if (side.beyondRange) result.outcome = PostingOutcome::SumBeyondRange;
  }
  return result;
}

PostingResult PostMovement(Inventory& inv, const MovementPosting& m) {
  // Checked again in the turn: the figures the screen checked may have moved since, and
  // each side adds to its record as the transaction reads it.
  WriteTurn turn(inv);
  PostingResult result = CheckMovementPosting(inv, m);
  if (result.outcome != PostingOutcome::Posted) return result;

  // The raised figures and the log record reach the files together or not at all.
  Transaction posting(inv.journal, "movement posting");
  // Read again for each side: FROM and TO may be the same store, one record.
  for (MovementSide s : MovementSides) {
    int line = result.side(s).storeLine;
    if (!line) continue;
    long n = StoreRecordNumber(m.masterRecord, line);
    auto r = inv.files.storeStock.Read<StoreStockRecord>(n);
    r.*Figure(s) = static_cast<int16_t>(r.*Figure(s) + m.quantity);
    inv.files.storeStock.Write(n, r);
  }

  MovementRecord log;
  log.toLocation = m.toLocation;
  log.fromLocation = m.fromLocation;
  log.invoiceNumber = m.invoiceNumber;
  log.stockNumber = m.item.stockNumber;
  log.description = m.item.description;
  log.quantity = m.quantity;
  log.invoiceDate = m.invoiceDate.substr(0, 8);
  inv.files.movementLog.Append(log);
  posting.Commit();
  ++inv.MovementCount;
  return result;
}
