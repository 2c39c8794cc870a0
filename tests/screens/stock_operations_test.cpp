// The stock master and code-table writes called as operations on the data, without a
// screen: what each returns, and that a refusal writes nothing.
#include <gtest/gtest.h>

#include "model/code_line.h"
#include "model/delete_stock_number.h"
#include "model/index_entry_change.h"
#include "model/new_stock_item.h"
#include "model/save_stock_item.h"
#include "model/stock_index.h"
#include "model/store_location.h"
#include "support/harness.h"

namespace {

class StockOperationsTest : public ScreenTest {
 protected:
  // A100 (master 1), a deleted item's records (master 2), B200 (master 3, carried by
  // store line 15); the index out of order with the deleted entry first.
  void SetUp() override {
    fixture.Store(1, "NO", "NORTH");
    fixture.Item(1, "A100", "WIDGET", "HW").Item(2, "0", "DELETED").Item(3, "B200", "GADGET", "HW");
    fixture.IndexEntry(1, "0", 2).IndexEntry(2, "B200", 3, "HW").IndexEntry(3, "A100", 1, "HW");
    fixture.Line(3, 15, {.price = 0.01f});
    Start();
  }
  std::vector<uint8_t> ItemFiles() const {
    std::vector<uint8_t> all;
    for (const char* name : {"st-1.DT1", "ST-2.DT1", "STORE-3.DT1"}) {
      auto b = Bytes(name);
      all.insert(all.end(), b.begin(), b.end());
    }
    return all;
  }
  static StockMasterRecord Master(const char* number) {
    StockMasterRecord m;
    m.stockNumber = FieldText(number, 14);
    m.description = FieldText("NEW", 35);
    m.categoryCode = FieldText("TL", 4);
    return m;
  }
};

TEST_F(StockOperationsTest, ANewNumberIsCheckedAsItWillBeStored) {
  struct Case {
    const char* number;
    NewStockNumberCheck expected;
  };
  const Case cases[] = {
      {"", NewStockNumberCheck::NotEntered}, {"0", NewStockNumberCheck::MarksDeleted},
      {"A100", NewStockNumberCheck::InUse},  {"B200", NewStockNumberCheck::InUse},
      {"A10", NewStockNumberCheck::Free},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckNewStockNumber(p(), c.number), c.expected) << c.number;
}

TEST_F(StockOperationsTest, ANewItemTakesTheDeletedItemsRecordsThenTheNextOnes) {
  ItemStoreRecords lines{};
  lines[1].retailPrice = 9;
  EXPECT_EQ(AddNewStockItem(p(), Master("C300"), lines), std::optional<int16_t>(2));
  EXPECT_EQ(lines[15].stockNumber, "C300           ") << "each line takes the number";
  EXPECT_EQ(AddNewStockItem(p(), Master("D400"), lines), std::optional<int16_t>(4));
  for (auto [number, m] : {std::pair{"C300", 2}, std::pair{"D400", 4}}) {
    std::optional<StockMatch> found = FindStockNumber(p(), number);
    ASSERT_TRUE(found) << number;
    EXPECT_EQ(found->masterRecord, m) << number;
    EXPECT_EQ(fixture.Get<StockMasterRecord>("ST-2.DT1", m).stockNumber, FieldText(number, 14));
    EXPECT_EQ(fixture.Get<StoreStockRecord>("STORE-3.DT1", StoreRecordNumber(m, 1)).retailPrice, 9);
  }
  EXPECT_EQ(fixture.Get<StockIndexEntry>("st-1.DT1", 1).categoryCode, "TL");
}

TEST_F(StockOperationsTest, NoRoomForANewItemWritesNothing) {
  p().FreeSlotCount = 0;
  p().NextMasterRecord = MaxMasterRecord + 1;
  EXPECT_FALSE(RoomForNewItem(p()));
  std::vector<uint8_t> before = ItemFiles();
  ItemStoreRecords lines{};
  EXPECT_EQ(AddNewStockItem(p(), Master("C300"), lines), std::nullopt);
  EXPECT_EQ(ItemFiles(), before);
}

TEST_F(StockOperationsTest, ASaveAfterARenumberReSortsAndSaysWhereTheEntryNowIs) {
  ASSERT_EQ(CheckStockNumberChange(p(), "B200", 3), StockNumberChange::InUse);
  ASSERT_EQ(CheckStockNumberChange(p(), "A100", 3), StockNumberChange::Allowed) << "its own number";
  ASSERT_EQ(CheckStockNumberChange(p(), "0", 3), StockNumberChange::MarksDeleted);
  StockMasterRecord m = fixture.Get<StockMasterRecord>("ST-2.DT1", 1);
  m.stockNumber = FieldText("C050", 14);
  RenumberIndexEntry(p(), 3, m.stockNumber);
  EXPECT_TRUE(p().IndexResortPending);
  ItemStoreRecords lines{};
  EXPECT_EQ(SaveStockItem(p(), 1, 3, m, lines), 3) << "0, B200, C050";
  EXPECT_FALSE(p().IndexResortPending);

  m.stockNumber = FieldText("A050", 14);
  RenumberIndexEntry(p(), 3, m.stockNumber);
  EXPECT_EQ(SaveStockItem(p(), 1, 3, m, lines), 2) << "0, A050, B200";
  EXPECT_EQ(fixture.Get<StockIndexEntry>("st-1.DT1", 2).masterRecord, 1);
  EXPECT_EQ(SaveStockItem(p(), 1, 2, m, lines), 2) << "nothing pending: it stays";
}

TEST_F(StockOperationsTest, DeletionRefusesAnItemWithoutRecordsOrStillCarried) {
  std::vector<uint8_t> before = ItemFiles();
  EXPECT_EQ(DeleteStockItem(p(), {2, 3}).result, DeletionResult::StillCarried);
  EXPECT_EQ(DeleteStockItem(p(), {2, 9}).result, DeletionResult::NoStockRecord);
  EXPECT_EQ(DeleteStockItem(p(), {2, 0}).result, DeletionResult::NoStockRecord);
  EXPECT_EQ(ItemFiles(), before);

  Deletion d = DeleteStockItem(p(), {3, 1});
  EXPECT_EQ(d.result, DeletionResult::Deleted);
  EXPECT_EQ(d.marked.description, FieldText("DELETED", 35));
  EXPECT_EQ(d.marked.categoryCode, FieldText("HW", 4)) << "the rest as the item had it";
  EXPECT_EQ(fixture.Get<StockMasterRecord>("ST-2.DT1", 1), d.marked);
  EXPECT_FALSE(FindStockNumber(p(), "A100"));
}

TEST_F(StockOperationsTest, ACodeLineIsAListedOneOrTheOneAfterTheLast) {
  // An empty file counts one (blank) line.
  ASSERT_EQ(p().CategoryCount, 1);
  struct Case {
    int16_t line;
    CodeLineResult expected;
    int16_t count;
  };
  const Case cases[] = {
      {0, CodeLineResult::NotInList, 1}, {3, CodeLineResult::NotInList, 1},  {2, CodeLineResult::Added, 2},
      {1, CodeLineResult::Changed, 2},   {-1, CodeLineResult::NotInList, 2}, {3, CodeLineResult::Added, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WriteCodeLine(p(), CategoryCodeFile, c.line, {"TLX", "TOOLS"}), c.expected) << c.line;
    EXPECT_EQ(p().CategoryCount, c.count) << c.line;
  }
  EXPECT_EQ(Bytes("CATCD.DT2").size(), 3u * CategoryCodeRecord::Length) << "no gap, nothing beyond";
  CategoryCodeRecord r = fixture.Get<CategoryCodeRecord>("CATCD.DT2", 2);
  EXPECT_EQ(r.code, "TL") << "cut to the file's width";
  EXPECT_EQ(r.description, FieldText("TOOLS", CodeDescriptionWidth));
}

TEST_F(StockOperationsTest, AStoreLineNeedsAnAbbreviationThatStaysAName) {
  struct Case {
    std::string abbreviation;
    StoreLocationSave expected;
  };
  const Case cases[] = {
      {"A ", StoreLocationSave::AbbreviationTooShort},
      {std::string("A\0", 2), StoreLocationSave::AbbreviationTooShort},
      {"A/", StoreLocationSave::AbbreviationCanMakePath},
      {"\tB", StoreLocationSave::AbbreviationCanMakePath},
  };
  std::vector<uint8_t> before = Bytes("STRINF.DT2");
  StoreInfoRecord r = p().StoreTable[1];
  for (const Case& c : cases) {
    r.abbreviation = c.abbreviation;
    EXPECT_EQ(SaveStoreLocation(p(), 2, r), c.expected) << c.abbreviation;
  }
  EXPECT_EQ(Bytes("STRINF.DT2"), before);
  r.abbreviation = "SO";
  EXPECT_EQ(SaveStoreLocation(p(), 2, r), StoreLocationSave::Saved);
  EXPECT_EQ(fixture.Get<StoreInfoRecord>("STRINF.DT2", 2), r);
}

// One store, one movement file: an abbreviation another line holds, in any letter case
// or with "/" for "_", is refused; the line keeps its own.
TEST_F(StockOperationsTest, TwoStoresNeverShareAMovementFile) {
  StoreInfoRecord r = p().StoreTable[1];
  r.abbreviation = "A_";
  ASSERT_EQ(SaveStoreLocation(p(), 2, r), StoreLocationSave::Saved);
  std::vector<uint8_t> before = Bytes("STRINF.DT2");
  std::string lower = TrimRightSpacesAndZeros(p().StoreTable[1].abbreviation);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const std::string& taken : {std::string("a_"), std::string("A_"), lower}) {
    r.abbreviation = taken;
    EXPECT_EQ(SaveStoreLocation(p(), 3, r), StoreLocationSave::AbbreviationTaken) << taken;
  }
  EXPECT_EQ(Bytes("STRINF.DT2"), before);
  r.abbreviation = "a_";
  EXPECT_EQ(SaveStoreLocation(p(), 2, r), StoreLocationSave::Saved) << "its own line may change its case";
}

TEST(SharedMovementFile, NamesTheFirstTwoStoresOfOneFile) {
  struct Case {
    std::vector<std::string> abbreviations;
    int first, second;
    std::string file;
  };
  const Case cases[] = {
      {{"AB", "CD", "ab"}, 1, 3, "ABMVMNT.DT2"},
      {{"a/", "XY", "a_"}, 1, 3, "a_MVMNT.DT2"},
      {{"AB", "  ", "  "}, 0, 0, ""},
      {{"AB", "AC", "BA"}, 0, 0, ""},
  };
  for (const Case& c : cases) {
    Inventory inv("/nonexistent");
    inv.StoreCount = static_cast<int16_t>(c.abbreviations.size());
    inv.StoreTable.assign(c.abbreviations.size() + 1, StoreInfoRecord{});
    for (size_t k = 0; k < c.abbreviations.size(); ++k)
      inv.StoreTable[k + 1].abbreviation = c.abbreviations[k];
    std::optional<SharedMovementFile> shared = FindSharedMovementFile(inv);
    ASSERT_EQ(shared.has_value(), c.first != 0) << c.abbreviations[0];
    if (!shared) continue;
    EXPECT_EQ(shared->firstLine, c.first);
    EXPECT_EQ(shared->secondLine, c.second);
    EXPECT_EQ(shared->file, c.file);
  }
}

}  // namespace
