// The stock movement form's state: the values being entered and what the form shows of
// them. Kept for the whole run, so the values stay from visit to visit.
#pragma once

#include <cstdint>
#include <string>

#include "core/records.h"

struct MovementForm {
  std::string invoiceDate;
  int16_t quantity = 0;
  std::string fromLocation;
  std::string toLocation;
  int32_t invoiceNumber = 0;
  // The item whose stock number was last found, and its master record.
  int16_t masterRecord = 0;
  StockMasterRecord item;
  // How many characters each value last left on the form, so that a shorter value
  // replacing it leaves none of the old characters standing.
  int fromShown = 0;
  int toShown = 0;
  int quantityShown = 0;
  int invoiceShown = 0;
  int dateShown = 0;
  // Whether this visit has shown an item, and whether the date was typed (it is then
  // shown in the colour of typed values).
  bool itemShown = false;
  bool dateTyped = false;
  // The attribute the form was cleared with.
  uint8_t formAttribute = 0;
};
