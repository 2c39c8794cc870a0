// Posting a stock movement: the FROM store's units out and the TO store's units in rise
// by the quantity, and the movement is appended to MOVEMENT.DT2.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/records.h"
#include "model/inventory.h"

// One movement as the form holds it. The locations are the abbreviations typed, matched
// byte for byte against the store table.
struct MovementPosting {
  int16_t masterRecord = 0;
  StockMasterRecord item;
  int16_t quantity = 0;
  std::string fromLocation;
  std::string toLocation;
  int32_t invoiceNumber = 0;
  std::string invoiceDate;  // the log keeps its first eight characters
};

// The two sides of a posting, in the order they are checked and written.
enum class MovementSide { From, To };
inline constexpr std::array<MovementSide, 2> MovementSides = {MovementSide::From, MovementSide::To};

// What one side would do to its store record.
struct PostingSide {
  // The store line whose record the side raises; 0 when the location names no store
  // with store records (no store, or one above line 15): the side changes no figures.
  int storeLine = 0;
  // The figure raised, units out (FROM) or units in (TO), as it would be.
  long sum = 0;
  // The sum does not fit the 16-bit figure: the posting is refused as a whole.
  bool beyondRange = false;
  // The store record's retail price is exactly 0: posted all the same, but the item does
  // not print on that store's reports.
  bool unpriced = false;
};

enum class PostingOutcome {
  Posted,
  // A side's sum is beyond 16 bits; nothing was written.
  SumBeyondRange,
  // The master record is not on file; nothing was written, as posting it would write
  // store records of an item that does not exist.
  NoSuchItem,
};

struct PostingResult {
  PostingOutcome outcome = PostingOutcome::Posted;
  std::array<PostingSide, 2> sides{};  // [From], [To]
  const PostingSide& side(MovementSide s) const { return sides[static_cast<size_t>(s)]; }
};

// What posting `m` would do, without writing: Posted when it would be posted.
PostingResult CheckMovementPosting(const Inventory& inv, const MovementPosting& m);

// Posts `m` when CheckMovementPosting allows it: both store records and the log record in
// one transaction, and MovementCount one more. A refused posting writes nothing.
PostingResult PostMovement(Inventory& inv, const MovementPosting& m);

// The first store line 1 to StoreCount whose abbreviation equals `location` byte for
// byte; 0 when none does.
int FindStoreLine(const Inventory& inv, const std::string& location);
