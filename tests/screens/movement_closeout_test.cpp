/*
 * Checks how the movement log, MOVEMENT.DT2, is shared out when the movement routine closes. Each
 * movement is added to the file of the store it went to and of the store it came from, each file
 * named after the store's abbreviation, and the log is then emptied. If the copying cannot be
 * completed, the log keeps its movements for the next close-out. The tests reach this by leaving
 * the entry screen through Visit(), or by calling CloseOutMovementsShown() directly.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "movement_fixture.h"

namespace {

using MovementCloseOutTest = MovementTest;

TEST_F(MovementCloseOutTest, NothingPostedOnlySaysSo) {
  // The entry is complete but F9 was not pressed, so there is no movement to copy and no store
  // file is created.
  Visit(Entry("ab", "cd") + "{F10}");
  EXPECT_EQ(Row(10), FieldText("    Closing Out Movement Routine", 80));
  for (int row = 1; row <= 24; ++row) {
    if (row != 10) {
      EXPECT_EQ(Row(row), std::string(80, ' ')) << row;
    }
  }
  EXPECT_FALSE(FileExists(dir.File("ABMVMNT.DT2")));
  EXPECT_FALSE(FileExists(dir.File("CDMVMNT.DT2")));
  EXPECT_TRUE(p().files.movementLog.IsOpen()) << "the files stay open as they are";
}

TEST_F(MovementCloseOutTest, EarlierLogAndPostingsGoToTheEndInOrder) {
  // Moved() takes the receiving store first, so Entry("ab", "cd"), which asks FROM and then TO,
  // posts Moved("CD", "AB").
  MovementRecord earlier = Moved("CD", "AB", 9), old = Moved("AB", "CD", 2);
  earlier.invoiceNumber = 900;
  fixture.Movement(1, earlier);
  fixture.Put("ABMVMNT.DT2", 1, old);
  Visit(Entry("ab", "cd") + "{F9}{F3}a100{ENTER}2{ENTER}{F9}{F10}");
  // What the store file already held stays in front, then comes the movement waiting in the log,
  // then the two posted in this visit. CD had no file, so its file starts with the log's movement.
  EXPECT_EQ(Bytes("ABMVMNT.DT2"), Records({old, earlier, Moved("CD", "AB"), Moved("CD", "AB", 2)}));
  EXPECT_EQ(Bytes("CDMVMNT.DT2"), Records({earlier, Moved("CD", "AB"), Moved("CD", "AB", 2)}));
  EXPECT_EQ(Bytes("MOVEMENT.DT2").size(), 0u);
}

TEST_F(MovementCloseOutTest, EarlierLogIsDistributedWithoutANewPosting) {
  fixture.Movement(1, Moved("CD", "AB"));
  Visit("zz{ENTER}m{ENTER}");
  EXPECT_EQ(Bytes("ABMVMNT.DT2"), Records({Moved("CD", "AB")}));
  EXPECT_EQ(Bytes("MOVEMENT.DT2").size(), 0u);
}

TEST_F(MovementCloseOutTest, AbbreviationBytesThatCannotStandInAFileName) {
  struct Case {
    std::string abbreviation, file;
  };
  // Only the file name changes, with an underscore for each such byte; the record keeps the
  // abbreviation as stored. The length is given for "B\0" because the string would otherwise end
  // at the zero byte.
  const Case cases[] = {
      {"A/", "A_MVMNT.DT2"},
      {"/A", "_AMVMNT.DT2"},
      {std::string("B\0", 2), "B_MVMNT.DT2"},
      {"C\x1b", "C_MVMNT.DT2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    fixture.Store(3, c.abbreviation, "ODD STORE");
    MovementRecord r = Moved("", "AB");
    r.toLocation = c.abbreviation;
    fixture.Movement(1, r);
    Start();
    Call("", [&] { CloseOutMovementsShown(p()); });
    EXPECT_EQ(Bytes(c.file), Records({r})) << "matched byte for byte on the stored abbreviation";
    EXPECT_EQ(Bytes("MOVEMENT.DT2").size(), 0u);
    EXPECT_TRUE(p().files.movementLog.IsOpen()) << "the run goes on";
  }
  for (auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_TRUE(e.is_regular_file()) << e.path() << ": only plain files in the data directory";
}

// Two stores whose movement files are one file ("XY" and "xy", "q/" and "q_"): the
// close-out names both and copies nothing, so neither history takes the other's
// movements; the log waits for the next close-out.
TEST_F(MovementCloseOutTest, StoresSharingAMovementFileAreNamedAndNothingIsCopied) {
  struct Case {
    std::string first, second, shown;
  };
  // XY and xy clash because file names that differ only in case count as one; q/ and q_ clash
  // because the slash becomes an underscore. The message names the file by the first store's
  // abbreviation, with its case kept.
  const Case cases[] = {
      {"XY", "xy", "Stores XY (line 6) and xy (line 7) share XYMVMNT.DT2. Press Any Key"},
      {"q/", "q_", "Stores q/ (line 6) and q_ (line 7) share q_MVMNT.DT2. Press Any Key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    fixture.Store(6, c.first, "NORTH MALL").Store(7, c.second, "NORTH ANNEX");
    // The waiting movement concerns neither of the two clashing stores and is held back all the
    // same.
    fixture.Movement(1, Moved("CD", "AB"));
    Start();
    auto before = Bytes("MOVEMENT.DT2");
    Call("x", [&] { CloseOutMovementsShown(p()); });
    EXPECT_EQ(Row(24), FieldText(c.shown, 79) + " ");
    EXPECT_TRUE(terminal.keys.empty()) << "waited for the key";
    EXPECT_EQ(Bytes("MOVEMENT.DT2"), before);
    EXPECT_FALSE(FileExists(dir.File("ABMVMNT.DT2")));
    EXPECT_FALSE(FileExists(dir.File("CDMVMNT.DT2")));
  }
}

TEST_F(MovementCloseOutTest, FailurePartWayLeavesNoCopiesBehind) {
  // CD's file is a link to nowhere: nothing is created through it, so its copy fails.
  // AB's copy comes first.
  std::filesystem::create_symlink(dir.File("gone/CDMVMNT.DT2"), dir.File("CDMVMNT.DT2"));
  fixture.Movement(1, Moved("AB", "CD"));
  Start();
  EXPECT_THROW(CloseOutMovementsShown(p()), FatalError);
  EXPECT_EQ(Bytes("ABMVMNT.DT2").size(), 0u) << "AB's copy was taken back";
  EXPECT_FALSE(std::filesystem::exists(dir.File("gone")));
  EXPECT_EQ(Bytes("MOVEMENT.DT2"), Records({Moved("AB", "CD")})) << "the log stays for the next close-out";
}

}  // namespace

namespace {

TEST_F(MovementCloseOutTest, FullStoreFileIsNamedAndNothingIsLost) {
  // CDMVMNT.DT2 one movement short of full, two waiting for it.
  fixture.Movement(1, Moved("CD", "AB"));
  // truncate() needs an existing file, so an empty one is written first and then stretched to
  // 32766 records of 71 bytes.
  WriteFileBytes(dir.File("CDMVMNT.DT2"), {});
  ASSERT_EQ(::truncate(dir.File("CDMVMNT.DT2").c_str(), 32766L * 71), 0);
  // F9 posts a second movement beside the one already in the log. CD's file has room for one more,
  // up to 32767, so two are too many.
  Visit(Entry("ab", "cd") + "{F9}{F10}");
  EXPECT_EQ(Text(8, 5, 46), "CDMVMNT.DT2 is full: it holds 32766 movements,") << Screen();
  EXPECT_EQ(Text(9, 5, 31), "room for 1 more; 2 are waiting.");
  EXPECT_EQ(Text(11, 5, 57), "Nothing was copied: every movement stays in MOVEMENT.DT2.");
  EXPECT_EQ(Bytes("MOVEMENT.DT2"), Records({Moved("CD", "AB"), Moved("CD", "AB")}));
  // AB's file had room, yet it is not created either: one full file holds back the whole
  // close-out.
  EXPECT_FALSE(FileExists(dir.File("ABMVMNT.DT2")));
  EXPECT_EQ(Bytes("CDMVMNT.DT2").size(), 32766u * 71);
  EXPECT_TRUE(p().files.movementLog.IsOpen()) << "the files stay open";
  EXPECT_EQ(p().MovementCount, 2);
}

}  // namespace
