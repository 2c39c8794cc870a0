/*
 * Runs the stock number deletion screen with scripted keys and checks the screen text and the
 * bytes of the index, stock master and store stock files. Each test lays down its items through
 * the fixture, calls Start, then reaches the screen directly through Delete or from the main menu
 * with F7. Where nothing may be written, the three files must match byte for byte before and
 * after. Deletion overwrites records in place, and their reuse waits for a stock index re-sort.
 */
#include <gtest/gtest.h>

#include "model/stock_index.h"
#include "st/screens.h"
#include "support/harness.h"
#include "ui/stock_index_screens.h"

namespace {

class DeleteStockNumberTest : public ScreenTest {
 protected:
  void Delete(const std::string& keys) {
    terminal.keys.clear();
    Call(keys, [&] { DeleteStockNumber(p()); });
  }
  std::vector<uint8_t> AllFiles() const {
    std::vector<uint8_t> all;
    for (const char* name : {"st-1.DT1", "ST-2.DT1", "STORE-3.DT1"}) {
      auto b = Bytes(name);
      all.insert(all.end(), b.begin(), b.end());
    }
    return all;
  }
};

std::vector<uint8_t> Ascii(const std::string& s) { return {s.begin(), s.end()}; }

// Never grows the file: offset, counted from 0, plus the length of bytes must stay within it.
void Replace(std::vector<uint8_t>& file, size_t offset, const std::vector<uint8_t>& bytes) {
  std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<long>(offset));
}

TEST_F(DeleteStockNumberTest, OnlyAPriceAboveZeroInAnyStoreLineRefuses) {
  struct Case {
    std::string number;
    int line;
    float price;
    bool refused;
  };
  const Case cases[] = {
      {"B1", 15, 0.01f, true},
      {"B2", 1, 12.5f, true},
      {"B3", 7, -3.0f, false},
      {"B4", 3, 0.0f, false},
  };
  // Each item has its price in one store line, up to the last, 15. The beginning count of 4 does
  // not hold up the deletion of B3 and B4.
  for (int i = 0; i < 4; ++i) {
    fixture.Item(i + 1, cases[i].number);
    fixture.Line(i + 1, cases[i].line, {.price = cases[i].price, .begin = 4});
  }
  Start();
  for (const Case& c : cases) {
    auto before = AllFiles();
    Delete(c.number + "{ENTER}");
    // Refusal is read from unchanged files, so the copy to compare with is taken anew for each
    // case.
    bool refused = AllFiles() == before;
    EXPECT_EQ(refused, c.refused) << c.number;
    if (c.refused) {
      EXPECT_EQ(Text(10, 5, 62), "Stock Item Can Not Be Deleted With Retail Price Greater Than 0")
          << c.number;
      EXPECT_EQ(Text(12, 5, 62), "Return to Main Display and Set Retail Price For All Stores = 0")
          << c.number;
      EXPECT_EQ(Text(16, 34, 21), "<ENTER> To Continue? ") << c.number;
    }
  }
}

TEST_F(DeleteStockNumberTest, MarksItsRecordsAndKeepsWhatTheyHold) {
  fixture.Item(1, "A100").Item(2, "B100", "BOLTS", "AB", "XYZ", 3.25).Item(3, "C100");
  // Reserved bytes nobody reads, and stock numbers: both stay as they were.
  for (int k = 1; k <= 15; ++k) {
    auto s = fixture.Get<StoreStockRecord>("STORE-3.DT1", StoreRecordNumber(2, k));
    s.reserved = {0xAB, 0xCD};
    fixture.Put("STORE-3.DT1", StoreRecordNumber(2, k), s);
  }
  fixture.Line(2, 3, {.begin = 12, .in = 1, .out = 1, .total = 12, .counted = 11, .sold = 1, .ytd = 9});
  Start();
  auto index = Bytes("st-1.DT1"), master = Bytes("ST-2.DT1"), stores = Bytes("STORE-3.DT1");

  Delete("b100{ENTER}");

  // Index entries take 18 bytes, so entry 2 starts at byte 18: 14 bytes of stock number, two that
  // stay as they were, then the category code at 18 + 16 = 34.
  Replace(index, 18, Ascii(FieldText("0", 14)));
  Replace(index, 18 + 16, Ascii("  "));
  EXPECT_EQ(Bytes("st-1.DT1"), index);
  // Master record 2 starts at byte 93, and only its first 14 + 35 = 49 bytes change.
  Replace(master, 93, Ascii(FieldText("0", 14) + FieldText("DELETED", 35)));
  EXPECT_EQ(Bytes("ST-2.DT1"), master) << "cost, codes and reserved fields are the item's own";
  for (int k = 1; k <= 15; ++k) {
    std::vector<uint8_t> record = {0xAB, 0xCD};
    record.resize(20, 0);
    auto number = Ascii(FieldText("B100", 15));
    record.insert(record.end(), number.begin(), number.end());
    Replace(stores, (StoreRecordNumber(2, k) - 1) * 35, record);
  }
  EXPECT_EQ(Bytes("STORE-3.DT1"), stores);

  const StockIndexEntry& e = p().StockIndex[2];
  EXPECT_EQ(e.stockNumber, FieldText("0", 14));
  EXPECT_EQ(e.categoryCode, "  ");
  EXPECT_EQ(e.masterRecord, 2);
}

TEST_F(DeleteStockNumberTest, DeletedItemIsGoneUntilANewItemTakesItsRecordsAfterTheResort) {
  fixture.Item(1, "A100").Item(2, "B100").Item(3, "C100");
  Start();
  Delete("B100{ENTER}");

  for (const char* key : {"B100", "A100", "C100"}) {
    p().StockKey = key;
    LookUpStockKey(p());
    EXPECT_EQ(p().StockNotFound, std::string(key) == "B100") << key;
  }
  Delete("B100{ENTER}");
  EXPECT_EQ(Text(15, 15, 46), "STOCK NUMBER NOT FOUND,  <ENTER> TO CONTINUE? ");
  EXPECT_EQ(p().FreeSlotCount, 0) << "reusable only after the re-sort";

  // The re-sort moves the "0" entry ahead of A100, so D100 lands in index entry 1 while it takes
  // over master record 2.
  ResortStockIndex(p());
  EXPECT_EQ(p().FreeSlotCount, 1);
  ASSERT_EQ(NewItemMasterRecord(p()), 2);
  AddIndexEntry(p(), "D100", "X", 2);
  EXPECT_EQ(fixture.Get<StockIndexEntry>("st-1.DT1", 1).stockNumber, FieldText("D100", 14));
  EXPECT_EQ(p().NextMasterRecord, 4) << "no record taken from the end";
  p().StockKey = "D100";
  LookUpStockKey(p());
  EXPECT_FALSE(p().StockNotFound);
  EXPECT_EQ(p().CurrentMasterRecord, 2);
}

TEST_F(DeleteStockNumberTest, EveryWayOutGoesBackToTheMainMenuAndOnlyDeletionWrites) {
  struct Case {
    std::string keys;
    int row, column;
    std::string waitingAt;
    bool writes;
  };
  // Row 0 stands for a return to the main menu; otherwise waitingAt is the prompt left when the
  // keys run out. A100 has a price, so it is refused and the second ENTER leaves. The cases share
  // one set of files: after the c100 case that item is gone.
  const Case cases[] = {
      {"{F7}", 12, 5, "   <ENTER>  TO GO BACK TO MENU? ", false},
      {"{F7}{ENTER}", 0, 0, "", false},
      {"{F7}zz{ENTER}", 15, 15, "STOCK NUMBER NOT FOUND,  <ENTER> TO CONTINUE? ", false},
      {"{F7}zz{ENTER}{ENTER}", 0, 0, "", false},
      {"{F7}a100{ENTER}{ENTER}", 0, 0, "", false},
      {"{F7}c100{ENTER}", 0, 0, "", true},
  };
  fixture.Item(1, "A100").Item(2, "C100");
  fixture.Line(1, 2, {.price = 1});
  Start();
  for (const Case& c : cases) {
    auto before = AllFiles();
    terminal.keys.clear();
    Run(ScreenId::MainMenu, c.keys);
    if (c.row) {
      EXPECT_EQ(Text(c.row, c.column, static_cast<int>(c.waitingAt.size())), c.waitingAt) << c.keys;
      if (c.row == 12) {
        EXPECT_EQ(Text(10, 5, 33), "ENTER STOCK NUMBER TO BE DELETED ") << c.keys;
      }
    } else {
      EXPECT_EQ(Text(4, 12, 22), "Stock Inquiry,  Update") << c.keys << "\n" << Screen();
    }
    EXPECT_EQ(AllFiles() != before, c.writes) << c.keys;
  }
}

// B100 is in the index but points to master record 9 while only record 1 exists, so it is answered
// like an unknown number.
TEST_F(DeleteStockNumberTest, AnEntryWithoutAMasterRecordWritesNothing) {
  fixture.Item(1, "A100");
  fixture.IndexEntry(2, "B100", 9);  // an index longer than the stock master
  Start();
  auto before = AllFiles();
  Delete("B100{ENTER}");
  EXPECT_EQ(Text(15, 15, 44), "STOCK NUMBER NOT FOUND,  <ENTER> TO CONTINUE");
  EXPECT_EQ(AllFiles(), before);
}

}  // namespace
