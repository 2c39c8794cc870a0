/*
 * Generates a shop into the test's directory, starts the program on it and compares the loaded
 * counts, the records on disk and the index order with the shape asked for. WriteSample has to run
 * before Start, because the counts in p() are taken from the files at loading. The small shape is
 * followed item by item through the lookup; the largest is checked at its limits.
 */
#include "tools/sample_data.h"

#include <gtest/gtest.h>

#include "model/stock_index.h"
#include "support/harness.h"
#include "ui/stock_index_screens.h"

namespace {

class SampleDataTest : public ScreenTest {};

// A new user's first look: every item is found by its number, deleted ones are free for
// reuse, and the figures of each item fill its fifteen store records.
TEST_F(SampleDataTest, SmallShopLoadsAndEveryItemIsFound) {
  SampleShape shape = SmallSample();
  WriteSample(dir.path(), shape);
  Start();
  EXPECT_EQ(p().StockIndexCount, shape.items);
  EXPECT_EQ(p().FreeSlotCount, shape.deleted) << "deleted items stand first in the index";
  EXPECT_EQ(p().StoreCount, shape.stores);
  EXPECT_EQ(p().MovementCount, shape.loggedMovements);
  // An item takes fifteen records whatever the number of stores.
  EXPECT_EQ(Bytes("STORE-3.DT1").size(), static_cast<size_t>(shape.items) * 15 * StoreStockRecord::Length);
  int priced = 0, unpriced = 0, gone = 0;
  for (const StockMasterRecord& item : SampleItems(shape)) {
    p().StockKey = item.stockNumber;
    // The lookup takes its key from StockKey and answers in StockNotFound and CurrentMasterRecord,
    // so the flag is tested before the record number is used.
    LookUpStockKey(p());
    if (p().StockNotFound) {
      // SampleItems lists the deleted items too; the lookup must miss just as many as the shape
      // deletes.
      ++gone;
      continue;
    }
    auto master = fixture.Get<StockMasterRecord>("ST-2.DT1", p().CurrentMasterRecord);
    EXPECT_EQ(master.stockNumber, FieldText(item.stockNumber, 14));
    for (int k = 1; k <= 15; ++k) {
      auto s = fixture.Get<StoreStockRecord>("STORE-3.DT1", StoreRecordNumber(p().CurrentMasterRecord, k));
      EXPECT_EQ(s.stockNumber, FieldText(item.stockNumber, 14) + " ");
      // A price above 0 marks a line that a store carries; lines beyond the last store must fall
      // into the other branch.
      if (s.retailPrice > 0) {
        ++priced;
        EXPECT_EQ(s.totalInventory, s.beginInventory + s.quantityIn - s.quantityOut);
        EXPECT_LE(k, shape.stores) << "only stores that exist carry an item";
      } else {
        ++unpriced;
      }
    }
  }
  EXPECT_EQ(gone, shape.deleted);
  EXPECT_GT(priced, 0);
  EXPECT_GT(unpriced, 0) << "a mix of priced and unpriced lines";
  // Each closed-out movement stands in the files of both its stores.
  long copies = 0;
  for (int k = 1; k <= shape.stores; ++k)
    copies += static_cast<long>(Bytes(p().StoreTable[k].abbreviation + "MVMNT.DT2").size() /
                                MovementRecord::Length);
  EXPECT_EQ(copies, 2L * shape.closedMovements);
}

TEST_F(SampleDataTest, LargestDataSetFillsTheFiles) {
  SampleShape shape = LargestSample();
  WriteSample(dir.path(), shape);
  Start();
  EXPECT_EQ(p().StockIndexCount, MaxMasterRecord);
  // 32760 records are fifteen for each of 2184 items.
  EXPECT_EQ(Bytes("STORE-3.DT1").size(), 32760u * StoreStockRecord::Length);
  EXPECT_EQ(p().StoreCount, 30);
  EXPECT_EQ(p().CategoryCount, 100);
  EXPECT_EQ(p().ManufacturerCount, 200);
  auto bytes = Bytes("STORE-3.DT1");
  for (size_t r = 0; r < 32760; ++r)
    ASSERT_GT(StoreStockRecord::decode(bytes.data() + r * StoreStockRecord::Length).retailPrice, 0) << r + 1;
  // Neighbours must be strictly ascending, so a duplicate number fails as well.
  for (int i = 2; i <= p().StockIndexCount; ++i)
    ASSERT_TRUE(StockNumberLess(p().StockIndex[i - 1].stockNumber, p().StockIndex[i].stockNumber)) << i;
  EXPECT_THROW(WriteSample(dir.path(), shape), std::invalid_argument) << "never over existing data";
}

}  // namespace
