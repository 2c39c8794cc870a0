// The end-of-month operations on the data alone: merging one count (its figures and its
// refusals) and zeroing out one store, with the backup before it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>

#include "core/file_copy.h"
#include "model/count_merge.h"
#include "model/data_files.h"
#include "model/file_names.h"
#include "model/zero_out.h"
#include "support/harness.h"
#include "testing/fault_storage.h"

namespace {

// A test lays its data files down through the fixture first and calls Open afterwards, so that the
// tables are loaded from what it wrote. Line reads back through the fixture rather than through
// the inventory under test.
class EomOperationsTest : public ::testing::Test {
 protected:
  void Open() {
    inv.emplace(dir.path());
    OpenDataFiles(*inv);
    LoadTables(*inv);
  }
  StoreStockRecord Line(int m, int line) {
    return fixture.Get<StoreStockRecord>("STORE-3.DT1", StoreRecordNumber(m, line));
  }

  // The order matters: the fixture and the inventory take their path from the folder, and members
  // are destroyed in reverse, so the folder goes last.
  TempDir dir;
  Fixture fixture{dir.path()};
  std::optional<Inventory> inv;
};

TEST_F(EomOperationsTest, MergeCountWritesTheFiguresOrRefusesAndWritesNothing) {
  using Figures = Fixture::Figures;
  struct Case {
    const char* name;
    Figures before;
    int line;
    int16_t counted;
    CountMergeOutcome outcome;
    long total, sold, yearToDate;
  };
  // The total is beginning plus in minus out, sold is the total minus the count, and sold is added
  // to the year to date: 10 + 5 - 3 = 12, 12 - 7 = 5, 20 + 5 = 25. A count above the total gives a
  // negative sold, which lowers the year to date: 1 - 3 = -2, 4 - 2 = 2. When one of the three
  // passes 32767 the merge is refused but still reports them, so the expectations are long: 32700
  // + 100 = 32800. An item without a price and a line without records report zeros.
  const Case cases[] = {
      {"a count",
       {.price = 2, .begin = 10, .in = 5, .out = 3, .ytd = 20},
       1,
       7,
       CountMergeOutcome::Merged,
       12,
       5,
       25},
      {"more counted than booked",
       {.price = 2, .begin = 1, .ytd = 4},
       1,
       3,
       CountMergeOutcome::Merged,
       1,
       -2,
       2},
      {"a negative count", {.price = 2, .begin = 4}, 1, -5, CountMergeOutcome::Merged, 4, 9, 9},
      {"not carried", {.price = 0, .begin = 10}, 1, 7, CountMergeOutcome::NotCarried, 0, 0, 0},
      {"a line without records", {.price = 2, .begin = 10}, 16, 7, CountMergeOutcome::NotCarried, 0, 0, 0},
      {"a total past 16 bits",
       {.price = 2, .begin = 32767, .in = 1},
       1,
       32767,
       CountMergeOutcome::BeyondRange,
       32768,
       1,
       1},
      {"a sold quantity past 16 bits",
       {.price = 2, .begin = 32000, .in = 700},
       1,
       -100,
       CountMergeOutcome::BeyondRange,
       32700,
       32800,
       32800},
      {"a year to date past 16 bits",
       {.price = 2, .begin = 20, .ytd = 32760},
       1,
       0,
       CountMergeOutcome::BeyondRange,
       20,
       20,
       32780},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir d;
    Fixture f(d.path());
    // The second item's record is the witness: its beginning of 9 has to survive the merge of item
    // 1.
    f.Store(1, "AB", "NORTH").Item(1, "A1").Item(2, "A2").Line(2, 1, {.price = 3, .begin = 9});
    f.Line(1, c.line <= 15 ? c.line : 1, c.before);
    Inventory p(d.path());
    OpenDataFiles(p);
    LoadTables(p);
    // Taken after opening and loading, so that a later difference can only come from the merge.
    const auto untouched = ReadFileBytes(d.File("STORE-3.DT1"));

    const CountMergeResult r = MergeCount(p, c.line, 1, c.counted);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.total, c.total);
    EXPECT_EQ(r.sold, c.sold);
    EXPECT_EQ(r.yearToDate, c.yearToDate);
    if (c.outcome != CountMergeOutcome::Merged) {
      EXPECT_EQ(ReadFileBytes(d.File("STORE-3.DT1")), untouched) << "a refusal writes nothing";
      // The checks below are for a written record, which a refusal does not have.
      continue;
    }
    const auto s = f.Get<StoreStockRecord>("STORE-3.DT1", StoreRecordNumber(1, c.line));
    EXPECT_EQ(s.totalInventory, c.total);
    EXPECT_EQ(s.countedQuantity, c.counted);
    EXPECT_EQ(s.soldThisMonth, c.sold);
    EXPECT_EQ(s.soldYearToDate, c.yearToDate);
    EXPECT_EQ(Encoded(r.record), Encoded(s)) << "the result is the record written";
    EXPECT_EQ(f.Get<StoreStockRecord>("STORE-3.DT1", StoreRecordNumber(2, 1)).beginInventory, 9)
        << "no other record changes";
  }
}

TEST_F(EomOperationsTest, AStoreIsMergedThisMonthOnceACarriedItemHoldsACountOrASale) {
  fixture.Store(1, "AB", "NORTH").Store(2, "CD", "SOUTH").Item(1, "A1").Item(2, "A2");
  // Store 1 has a count and a sale only on the item whose price is 0, so they are ignored; store 2
  // qualifies through its 3 sold, without a count.
  fixture.Line(1, 1, {.price = 2, .begin = 5}).Line(2, 1, {.price = 0, .counted = 4, .sold = 1});
  fixture.Line(1, 2, {.price = 2, .sold = 3});
  Open();
  EXPECT_FALSE(MergedThisMonth(*inv, 1)) << "an item not carried does not count";
  EXPECT_TRUE(MergedThisMonth(*inv, 2)) << "a sold figure";
  MergeCount(*inv, 1, 1, 5);  // counted 5 of 5: nothing sold, but a count
  EXPECT_TRUE(MergedThisMonth(*inv, 1));
}

TEST_F(EomOperationsTest, ZeroOutStartsTheStoresMonthAndLeavesTheOthers) {
  fixture.Store(1, "AB", "NORTH", "MARCH").Store(2, "CD", "SOUTH", "MARCH").Item(1, "A1").Item(2, "A2");
  fixture.Line(1, 1,
               {.price = 2, .begin = 5, .in = 2, .out = 1, .total = 6, .counted = 4, .sold = 2, .ytd = 9});
  fixture.Line(2, 1, {.price = 0, .begin = 3, .counted = 1});
  fixture.Line(1, 2, {.price = 2, .begin = 8, .counted = 7});
  fixture.Put("ABMVMNT.DT2", 1, MovementRecord{});
  fixture.Put("CDMVMNT.DT2", 1, MovementRecord{});
  Open();
  const auto notCarried = Encoded(Line(2, 1));
  const auto otherStore = Encoded(Line(1, 2));
  {
    StoreZeroOut abandoned(*inv, 1);  // ended at the month question
  }
  EXPECT_EQ(Line(1, 1).beginInventory, 5) << "nothing without its month";
  EXPECT_TRUE(FileExists(dir.File("ABMVMNT.DT2")));

  const StoreInfoRecord store = StoreZeroOut(*inv, 1).Complete("APRIL");
  // The new month has to reach three places: the returned record, the store file and the table in
  // memory.
  EXPECT_EQ(store.currentMonth, FieldText("APRIL", 10));
  EXPECT_EQ(fixture.Get<StoreInfoRecord>("STRINF.DT2", 1).currentMonth, FieldText("APRIL", 10));
  EXPECT_EQ(inv->StoreTable[1].currentMonth, FieldText("APRIL", 10));
  const StoreStockRecord s = Line(1, 1);
  EXPECT_EQ(s.beginInventory, 4) << "the count is the new beginning";
  // The year to date is not in this list: zeroing out the month keeps its 9.
  for (int16_t v : {s.quantityIn, s.quantityOut, s.totalInventory, s.countedQuantity, s.soldThisMonth})
    EXPECT_EQ(v, 0);
  EXPECT_EQ(s.soldYearToDate, 9);
  EXPECT_EQ(Encoded(Line(2, 1)), notCarried);
  EXPECT_EQ(Encoded(Line(1, 2)), otherStore);
  EXPECT_FALSE(FileExists(dir.File("ABMVMNT.DT2")));
  EXPECT_TRUE(FileExists(dir.File("CDMVMNT.DT2")));
  EXPECT_EQ(fixture.Get<StoreInfoRecord>("STRINF.DT2", 2).currentMonth, FieldText("MARCH", 10));
}

TEST_F(EomOperationsTest, TheBackupNamesItsFolderOrWhyThereIsNone) {
  fixture.Store(1, "AB", "NORTH").Item(1, "A1");
  fixture.Put("ABMVMNT.DT2", 1, MovementRecord{});
  WriteFileBytes(dir.File("NOTES.TXT"), Hex("41"));
  FixedPlatform platform;  // 03-15-2026, 10:00:00
  {
    FaultStorage full(dir.path());
    Inventory onFullDisk(dir.path(), full);
    OpenDataFiles(onFullDisk);
    // Cut at the first copy's creation, in its data, and in a later copy.
    for (long nth : {1L, 2L, 7L}) {
      // Each cut has to report an error, name no folder and remove what was already copied, also
      // when it comes in a later file.
      full.Arm(nth, FaultStorage::Fault::NoSpace);
      const FolderCopy failed = BackUpBeforeZeroOut(onFullDisk, platform);
      EXPECT_NE(failed.error, "") << nth;
      EXPECT_EQ(failed.folder, "") << nth;
      EXPECT_FALSE(FileExists(dir.File("backup"))) << "no partial folder, call " << nth;
    }
  }
  Open();
  FolderCopy copy = BackUpBeforeZeroOut(*inv, platform);
  EXPECT_EQ(copy.error, "");
  EXPECT_EQ(copy.folder, "backup/2026-03-15-100000");
  for (const char* name : {"st-1.DT1", "ST-2.DT1", "STORE-3.DT1", "STRINF.DT2", "ABMVMNT.DT2"})
    EXPECT_EQ(ReadFileBytes(dir.File(copy.folder + "/" + name)), ReadFileBytes(dir.File(name))) << name;
  EXPECT_FALSE(FileExists(dir.File(copy.folder + "/NOTES.TXT"))) << "only the data";

  FaultStorage full(dir.path());
  Inventory onFullDisk(dir.path(), full);
  OpenDataFiles(onFullDisk);
  // The platform's clock is fixed, so this second backup would go to the same name with -2 added.
  // Its failure must remove that folder and leave the first backup alone.
  full.Arm(3, FaultStorage::Fault::IoError);
  EXPECT_NE(BackUpBeforeZeroOut(onFullDisk, platform).error, "");
  EXPECT_FALSE(FileExists(dir.File("backup/2026-03-15-100000-2")));
  EXPECT_TRUE(FileExists(dir.File("backup/2026-03-15-100000/ST-2.DT1"))) << "the good one stays";
}

TEST_F(EomOperationsTest, TheBackupIsNoWiderThanTheDataItCopies) {
  fixture.Store(1, "AB", "NORTH").Item(1, "A1");
  fixture.Put("ABMVMNT.DT2", 1, MovementRecord{});
  // The modes are narrowed before the backup, with one file set differently, so a copy that took
  // the process's default mode, or one mode for all files, would show.
  for (const std::string& name : FilesIn(dir.path())) ::chmod(dir.File(name).c_str(), 0600);
  ::chmod(dir.File("ST-2.DT1").c_str(), 0640);
  ::chmod(dir.path().c_str(), 0700);
  FixedPlatform platform;
  Open();
  const FolderCopy copy = BackUpBeforeZeroOut(*inv, platform);
  ASSERT_EQ(copy.error, "");
  auto mode = [&](const std::string& path) {
    struct stat st;
    // A path that cannot be examined gives 07777, which no expectation below equals, so a missing
    // copy fails the check.
    return ::stat(dir.File(path).c_str(), &st) == 0 ? st.st_mode & 07777 : 07777u;
  };
  EXPECT_EQ(mode("backup"), 0700u);
  EXPECT_EQ(mode(copy.folder), 0700u);
  EXPECT_EQ(mode(copy.folder + "/ABMVMNT.DT2"), 0600u);
  EXPECT_EQ(mode(copy.folder + "/STORE-3.DT1"), 0600u);
  EXPECT_EQ(mode(copy.folder + "/ST-2.DT1"), 0640u);
  ::chmod(dir.path().c_str(), 0755);
}

}  // namespace
