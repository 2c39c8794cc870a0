/*
 * Starts the program on empty, prepared and unusable data files and checks what is left: the
 * files, the table counts, the free index slots, the title screen and the exit status. Start opens
 * and loads for the fixture's program, while one test calls OpenDataFiles and then LoadTables on
 * programs of its own. RunInventory goes from the title through the menu to the returned status,
 * with the wait measured in the platform's slept seconds.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include "model/data_files.h"
#include "model/stock_index.h"
#include "support/harness.h"

namespace {

const char* const DataFileNames[] = {"st-1.DT1",     "ST-2.DT1",  "STORE-3.DT1", "STRINF.DT2",
                                     "MOVEMENT.DT2", "CATCD.DT2", "MANCD.DT2"};

class StartupTest : public ScreenTest {};

TEST_F(StartupTest, FirstRunCreatesSevenEmptyFilesAndMinimumCounts) {
  Start();
  for (const char* name : DataFileNames) {
    EXPECT_TRUE(FileExists(dir.File(name))) << name;
    EXPECT_TRUE(Bytes(name).empty()) << name;
  }
  // An empty index still counts as one entry, a default one, and the next master record is then 1
  // and not count + 1 as with a filled index.
  EXPECT_EQ(p().StockIndexCount, 1);
  EXPECT_EQ(p().NextMasterRecord, 1);
  EXPECT_EQ(p().FreeSlotCount, 0);
  EXPECT_EQ(p().StoreCount, 1);
  EXPECT_EQ(p().MovementCount, 0);
  EXPECT_EQ(p().CategoryCount, 1);
  EXPECT_EQ(p().ManufacturerCount, 1);
  EXPECT_EQ(p().StockIndex[1], StockIndexEntry{});
  EXPECT_EQ(p().StoreTable[1], StoreInfoRecord{});
}

TEST_F(StartupTest, CountsAndFreeSlotsFromTheFiles) {
  struct Case {
    std::vector<std::string> index;
    int16_t count, next, free;
  };
  // Only the unbroken run of "0" entries at the start is free: {"0", "0", "A100"} gives 2, but
  // {"A100", "0"} gives 0, and a "-5" in front hides the zeros behind it.
  const Case cases[] = {
      {{"0", "0", "A100"}, 3, 4, 2},
      {{"0", "0"}, 2, 3, 2},
      {{"A100", "0"}, 2, 3, 0},
      {{"-5", "0", "0", "A1"}, 4, 5, 0},
  };
  for (const Case& c : cases) {
    TempDir d;
    Fixture f(d.path());
    for (size_t i = 0; i < c.index.size(); ++i)
      f.IndexEntry(static_cast<int>(i + 1), c.index[i], static_cast<int16_t>(i + 1));
    Program q(con, printer, platform, d.path());
    OpenDataFiles(q);
    LoadTables(q);
    EXPECT_EQ(q.StockIndexCount, c.count) << c.index.size();
    EXPECT_EQ(q.NextMasterRecord, c.next) << c.index.size();
    EXPECT_EQ(q.FreeSlotCount, c.free) << c.index[0];
  }
  WriteFileBytes(dir.File("CATCD.DT2"), std::vector<uint8_t>(41));
  WriteFileBytes(dir.File("MANCD.DT2"), std::vector<uint8_t>(40));
  Start();
  EXPECT_EQ(p().CategoryCount, 2);
  EXPECT_EQ(p().ManufacturerCount, 1);
}

TEST_F(StartupTest, TitleScreenThenMenuAfterFourSeconds) {
  terminal.Type("{F10}");
  int status = RunInventory(p());
  EXPECT_EQ(status, 0);
  EXPECT_GE(platform.slept, 4.0 - 1e-9);
  EXPECT_LE(platform.slept, 4.1);
}

TEST_F(StartupTest, TitleWaitEndsAcrossMidnight) {
  // The clock starts again at 0 halfway through the wait. A plain comparison with 86398 + 4 =
  // 86402 would never be met.
  platform.seconds = 86400 - 2;
  terminal.Type("{F10}");
  EXPECT_EQ(RunInventory(p()), 0);
  EXPECT_NEAR(platform.slept, 4.0, 0.1);
}

TEST_F(StartupTest, TitleScreenLayout) {
  p().noticeLine1 = "Notice one";
  p().noticeLine2 = std::string(90, 'n');
  TitleScreen(p());
  EXPECT_EQ(Text(5, 17, 45), " FILE LOADING AND INITIALIZATION IN PROGRESS ");
  // 0x5E is foreground 14 on background 5: the attribute keeps three bits of the background, and
  // 13 without its top bit is 5.
  EXPECT_EQ(Attr(5, 17), 0x5E);
  EXPECT_EQ(Attr(1, 1), 0x5E) << "cleared in 14 on 13";
  EXPECT_EQ(Text(15, 34, 13), " Version 1.5 ");
  EXPECT_EQ(Attr(15, 34), 0x1F);
  EXPECT_EQ(Row(17), FieldText("Notice one", 80));
  EXPECT_EQ(Row(18), std::string(80, 'n'));
  EXPECT_EQ(Row(19).substr(0, 1), " ") << "an 80-character line adds no empty line";
}

TEST_F(StartupTest, AFileFailureShowsItsMessageAndEndsWithStatus1) {
  // A directory under the data file's name makes opening it as a file fail.
  ASSERT_EQ(::mkdir(dir.File("STRINF.DT2").c_str(), 0755), 0);
  terminal.Type("x");
  EXPECT_EQ(RunInventory(p()), 1);
  EXPECT_TRUE(terminal.keys.empty()) << "waits for a key";
  bool message = false, hit = false;
  for (int r = 1; r <= 25; ++r) {
    message |= Row(r).find("STRINF.DT2") != std::string::npos;
    hit |= Row(r).find("Hit any key to return to system") != std::string::npos;
  }
  EXPECT_TRUE(message) << Screen();
  EXPECT_TRUE(hit) << Screen();
  // Blank rows from 3 down also mean that the message and the prompt stand in rows 1 and 2.
  for (int r = 3; r <= 25; ++r) EXPECT_EQ(TrimRight(Row(r)), "") << "the title is cleared\n" << Screen();
}

}  // namespace
