// Two copies of the program on one data folder, in one process: each joins the folder's
// locks as a run does, and every write of either takes its turn. What one copy wrote
// before the other's operation is what that operation adds to or compares with.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "core/folder_lock.h"
#include "model/code_line.h"
#include "model/data_files.h"
#include "model/delete_stock_number.h"
#include "model/file_names.h"
#include "model/index_entry_change.h"
#include "model/movement_close_out.h"
#include "model/movement_posting.h"
#include "model/new_stock_item.h"
#include "model/save_stock_item.h"
#include "model/stock_index.h"
#include "model/store_location.h"
#include "model/write_turn.h"
#include "st/stock_screen.h"
#include "stock_fixture.h"

namespace {

// Joins `inv` to the copies on its folder, as start-up does, and loads its tables.
void JoinAndLoad(FolderLocks& locks, Inventory& inv) {
  bool alone = false;
  std::string refusal;
  ASSERT_TRUE(locks.Join(PosixStorage(), inv.dataDir, "03-15-2026 09:00", alone, refusal)) << refusal;
  inv.journal.JoinCopies(locks, alone);
  OpenDataFiles(inv);
  LoadTables(inv);
}

// Copy B is the program on the virtual screen; copy A is another terminal's, without one.
class TwoTerminals : public StockTest {
 protected:
  void SetUp() override {
    fixture.Store(1, "NO", "STORE ONE", "JANUARY").Store(2, "SO", "STORE TWO", "JANUARY");
    fixture.Category(1, "HW", "HARDWARE");
    fixture.Item(1, "A100", "WIDGET", "HW", "ACM", 2.5).Line(1, 1, {.price = 4, .begin = 10});
    fixture.Item(2, "B200", "GADGET", "HW", "ACM", 3).Line(2, 1, {.price = 6, .begin = 20});
    a = std::make_unique<Inventory>(dir.path());
    JoinAndLoad(locksA, *a);
    program = std::make_unique<Program>(con, printer, platform, dir.path());
    JoinAndLoad(locksB, p());
  }
  void TearDown() override {
    // Each copy goes before its locks.
    program.reset();
    a.reset();
  }

  static MovementPosting Moving(int16_t quantity) {
    MovementPosting m;
    m.masterRecord = 1;
    m.item.stockNumber = FieldText("A100", 14);
    m.item.description = FieldText("WIDGET", 35);
    m.quantity = quantity;
    m.fromLocation = "NO";
    m.toLocation = "SO";
    m.invoiceDate = "03-15-26";
    return m;
  }

  FolderLocks locksA, locksB;
  std::unique_ptr<Inventory> a;
};

TEST_F(TwoTerminals, PostingsOfBothCopiesAddToTheFiguresOnFile) {
  ASSERT_EQ(PostMovement(*a, Moving(5)).outcome, PostingOutcome::Posted);
  // B last read the files before A posted.
  ASSERT_EQ(PostMovement(p(), Moving(3)).outcome, PostingOutcome::Posted);
  EXPECT_EQ(fixture.Get<StoreStockRecord>("STORE-3.DT1", StoreRecordNumber(1, 1)).quantityOut, 8);
  EXPECT_EQ(fixture.Get<StoreStockRecord>("STORE-3.DT1", StoreRecordNumber(1, 2)).quantityIn, 8);
  EXPECT_EQ(Bytes("MOVEMENT.DT2").size(), 2 * MovementRecord::Length);
  EXPECT_EQ(p().MovementCount, 2) << "counted from the file in the turn, then one more";
}

// A's close-out empties the log by making a new one: B's postings after it go to that
// one, and B's own close-out finds nothing more to copy.
TEST_F(TwoTerminals, AfterOneCopysCloseOutTheOtherPostsToTheNewLogAndCopiesNothingTwice) {
  ASSERT_EQ(PostMovement(p(), Moving(5)).outcome, PostingOutcome::Posted);
  ASSERT_EQ(CloseOutMovements(*a).outcome, CloseOutOutcome::CopiedOut);
  EXPECT_EQ(CloseOutMovements(p()).copied, 0);
  EXPECT_EQ(Bytes("NOMVMNT.DT2").size(), MovementRecord::Length);
  ASSERT_EQ(PostMovement(p(), Moving(2)).outcome, PostingOutcome::Posted);
  EXPECT_EQ(Bytes("MOVEMENT.DT2").size(), MovementRecord::Length) << "in the log that has a name";
  ASSERT_EQ(CloseOutMovements(*a).outcome, CloseOutOutcome::CopiedOut);
  EXPECT_EQ(Bytes("NOMVMNT.DT2").size(), 2 * MovementRecord::Length);
  EXPECT_EQ(Bytes("SOMVMNT.DT2").size(), 2 * MovementRecord::Length);
}

TEST_F(TwoTerminals, TwoNewItemsAtOnceTakeTwoMasterRecords) {
  auto item = [](const char* number) {
    StockMasterRecord m;
    m.stockNumber = FieldText(number, 14);
    m.description = FieldText(number, 35);
    return m;
  };
  ItemStoreRecords linesA{}, linesB{};
  // Both copies' tables say master record 3 is the next free one.
  std::optional<int16_t> ma = AddNewStockItem(*a, item("C300"), linesA);
  std::optional<int16_t> mb = AddNewStockItem(p(), item("D400"), linesB);
  ASSERT_TRUE(ma && mb);
  EXPECT_EQ(*ma, 3);
  EXPECT_EQ(*mb, 4);
  EXPECT_EQ(fixture.Get<StockMasterRecord>("ST-2.DT1", 3).stockNumber, FieldText("C300", 14));
  EXPECT_EQ(fixture.Get<StockMasterRecord>("ST-2.DT1", 4).stockNumber, FieldText("D400", 14));
  EXPECT_EQ(Bytes("st-1.DT1").size(), 4 * StockIndexEntry::Length) << "both entries";
  EXPECT_EQ(fixture.Get<StockIndexEntry>("st-1.DT1", 4).masterRecord, 4);
  // The same number typed at both: the second is refused and writes nothing.
  const std::vector<uint8_t> index = Bytes("st-1.DT1");
  EXPECT_EQ(AddNewStockItem(p(), item("C300"), linesB), std::nullopt);
  EXPECT_EQ(Bytes("st-1.DT1"), index);
}

// Whether any copy holds a read of the folder, seen as another open file would see it.
bool SomeCopyReads(const std::string& dir) {
  const int fd = ::open((dir + "/" + FolderLocks::FileName).c_str(), O_RDWR | O_CLOEXEC);
  struct flock l {};
  l.l_type = F_WRLCK;
  l.l_whence = SEEK_SET;
  l.l_start = FolderLocks::SharedByte;
  l.l_len = 1;
  const bool held = fd >= 0 && ::fcntl(fd, F_OFD_GETLK, &l) == 0 && l.l_type != F_UNLCK;
  if (fd >= 0) ::close(fd);
  return held;
}

// Takes or lets go of Pending from an open file of its own, as a copy whose commit waits
// for the readers holds it.
void WriterWaits(int fd, bool waits) {
  struct flock l {};
  l.l_type = waits ? F_WRLCK : F_UNLCK;
  l.l_whence = SEEK_SET;
  l.l_start = FolderLocks::PendingByte;
  l.l_len = 1;
  ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &l), 0);
}

// A key wait lets go of the reads, which another terminal's commit waits for, unless its
// key is already typed and no such commit waits.
TEST_F(TwoTerminals, AKeyTypedAheadIsTakenWithTheReadsKept) {
  std::string readsAtEachKey;
  const int writer = ::open(dir.File(FolderLocks::FileName).c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  bool writerWaits = false;
  terminal.onRead = [&] {
    readsAtEachKey += SomeCopyReads(dir.path()) ? 'R' : '-';
    // The commit gets its turn while this copy waits, and is done before the key.
    if (writerWaits) WriterWaits(writer, writerWaits = false);
  };
  EXPECT_FALSE(SomeCopyReads(dir.path()));
  locksB.BeginRead();
  EXPECT_TRUE(SomeCopyReads(dir.path()));
  // Typed, typed, typed while a commit waits, typed, then a key still to come.
  terminal.typedAhead = true;
  terminal.Type("XX");
  con.WaitKey();
  con.WaitKey();
  WriterWaits(writer, writerWaits = true);
  terminal.Type("X");
  con.WaitKey();
  EXPECT_FALSE(writerWaits);
  terminal.Type("X");
  con.WaitKey();
  terminal.typedAhead = false;
  terminal.Type("X");
  con.WaitKey();
  EXPECT_TRUE(locksB.Reading());
  locksB.EndRead();
  ::close(writer);
  EXPECT_EQ(readsAtEachKey, "RR-R-");
}

TEST_F(TwoTerminals, F9SavesOnlyOverTheItemAsShown) {
  struct Case {
    const char* name;
    std::function<void(Inventory&)> elsewhere;  // what copy A does while B shows A100
    bool refused;
  };
  const Case cases[] = {
      {"A saved A100",
       [](Inventory& inv) {
         ItemOnFile item = ReadItemOnFile(inv, 1);
         item.master.description = FieldText("WIDGET, RED", 35);
         SaveStockItem(inv, 1, 1, item.master, item.lines);
       },
       true},
      {"A posted to A100", [](Inventory& inv) { PostMovement(inv, Moving(2)); }, true},
      {"A saved B200",
       [](Inventory& inv) {
         ItemOnFile item = ReadItemOnFile(inv, 2);
         item.master.description = FieldText("GADGET, RED", 35);
         SaveStockItem(inv, 2, 2, item.master, item.lines);
       },
       false},
  };
  for (const Case& c : cases) {
    Inquire("A100");
    c.elsewhere(*a);
    const auto master = Bytes("ST-2.DT1"), store = Bytes("STORE-3.DT1");
    const ItemOnFile now = ReadItemOnFile(*a, 1);
    Call("{F2}BOLT{ENTER}{F9}", [&] { StockScreenKeys(p(), stockState); });
    if (c.refused) {
      EXPECT_EQ(Row(24).substr(0, 38), "Changed at another terminal: not saved") << c.name << "\n"
                                                                                 << Screen();
      EXPECT_EQ(Bytes("ST-2.DT1"), master) << c.name;
      EXPECT_EQ(Bytes("STORE-3.DT1"), store) << c.name;
      EXPECT_EQ(Text(1, 45, 11), now.master.description.substr(0, 11)) << c.name << ": the item as it now is";
      EXPECT_EQ(stockState.Shown, now) << c.name;
      // The key wait over, F9 saves over the item as it now is.
      Call("{F2}BOLT{ENTER}{F9}", [&] { StockScreenKeys(p(), stockState); });
    }
    EXPECT_EQ(fixture.Get<StockMasterRecord>("ST-2.DT1", 1).description, FieldText("BOLT", 35)) << c.name;
    EXPECT_EQ(stockState.Shown, ReadItemOnFile(*a, 1)) << c.name << ": what the next F9 compares with";
  }
}

TEST_F(TwoTerminals, ALineChangedElsewhereIsNotSaved) {
  struct Case {
    const char* name;
    int16_t line;
  };
  // Line 1 is listed; line 2 is the new one both copies would add.
  for (const Case& c : {Case{"a listed line", 1}, Case{"the new line", 2}}) {
    const CodeRecord shown = ReadCodeLine(p(), CategoryCodeFile, c.line);
    ASSERT_NE(WriteCodeLine(*a, CategoryCodeFile, c.line, {"TL", "TOOLS"}), CodeLineResult::NotInList)
        << c.name;
    const auto before = Bytes("CATCD.DT2");
    EXPECT_EQ(WriteCodeLine(p(), CategoryCodeFile, c.line, {"PL", "PLUMBING"}, shown),
              CodeLineResult::ChangedElsewhere)
        << c.name;
    EXPECT_EQ(Bytes("CATCD.DT2"), before) << c.name;
    EXPECT_EQ(WriteCodeLine(p(), CategoryCodeFile, c.line, {"PL", "PLUMBING"},
                            ReadCodeLine(p(), CategoryCodeFile, c.line)),
              CodeLineResult::Changed)
        << c.name << ": over the line as it now is";
  }

  const StoreInfoRecord shown = p().files.storeInfo.Read<StoreInfoRecord>(2);
  StoreInfoRecord changed = shown;
  changed.name = FieldText("STORE 2, EAST", changed.name.size());
  ASSERT_EQ(SaveStoreLocation(*a, 2, changed), StoreLocationSave::Saved);
  const auto before = Bytes("STRINF.DT2");
  StoreInfoRecord mine = shown;
  mine.abbreviation = FieldText("SW", mine.abbreviation.size());
  EXPECT_EQ(SaveStoreLocation(p(), 2, mine, shown), StoreLocationSave::ChangedElsewhere);
  EXPECT_EQ(Bytes("STRINF.DT2"), before);
}

// What a copy keeps from the files after it caught up with another's commit must be what
// a copy that loads them afresh reads, whether the commit touched the files the tables
// come from or not; on data with zero bytes in its texts, figures at the ends of their
// range, an index entry that names no master record, and store lines past the fifteenth.
class TwoTerminalsOnOddData : public TwoTerminals {
 protected:
  void SetUp() override {
    for (int line = 3; line <= 17; ++line)
      fixture.Store(line, std::string{'S', static_cast<char>('A' + line)}, "STORE");
    fixture.Store(18, std::string("Z\0", 2), std::string("NUL\0NAME", 8), std::string(7, '\0'));
    fixture.Item(3, std::string("C3\0\0X", 5), std::string("ZERO\0BYTES", 10), std::string(2, '\0'))
        .Line(3, 15, {.price = -1e30f, .begin = -32768, .in = 32767, .out = -32768, .total = 32767});
    fixture.IndexEntry(4, "NOMASTER", 999);
    TwoTerminals::SetUp();
  }
};

TEST_F(TwoTerminalsOnOddData, TheTablesOfACopyThatCaughtUpAreTheFilesAsTheyNowAre) {
  // As the stock screen changes a number: the entry at once, then the item with its
  // re-sort.
  auto renumbered = [](std::string number) {
    return [number](Inventory& inv) {
      const int16_t position = IndexPositionOf(inv, 1, 1);
      RenumberIndexEntry(inv, position, FieldText(number, 14));
      ItemOnFile item = ReadItemOnFile(inv, 1);
      item.master.stockNumber = FieldText(number, 14);
      SaveStockItem(inv, 1, position, item.master, item.lines);
    };
  };
  struct Case {
    const char* name;
    std::function<void(Inventory&)> elsewhere;  // what copy A does
  };
  const Case cases[] = {
      {"a posting", [](Inventory& inv) { PostMovement(inv, Moving(5)); }},
      {"a posting to the item of odd figures",
       [](Inventory& inv) {
         MovementPosting m = Moving(-32767);
         m.masterRecord = 3;
         m.fromLocation = "SR";
         PostMovement(inv, m);
       }},
      {"a save of the description",
       [](Inventory& inv) {
         ItemOnFile item = ReadItemOnFile(inv, 2);
         item.master.description = FieldText(std::string("NEW\0", 4), 35);
         SaveStockItem(inv, 2, IndexPositionOf(inv, 2, 2), item.master, item.lines);
       }},
      {"a new stock number, re-sorted", renumbered("Z999")},
      {"a number with zero bytes", renumbered(std::string("\0A\0", 3))},
      {"a new item",
       [](Inventory& inv) {
         StockMasterRecord m;
         m.stockNumber = FieldText("E500", 14);
         ItemStoreRecords lines{};
         AddNewStockItem(inv, m, lines);
       }},
      {"a deletion", [](Inventory& inv) { DeleteStockItem(inv, *FindStockNumber(inv, "B200")); }},
      {"a store line",
       [](Inventory& inv) {
         StoreInfoRecord r = inv.files.storeInfo.Read<StoreInfoRecord>(2);
         r.name = FieldText(std::string("TWO\0", 4), r.name.size());
         SaveStoreLocation(inv, 2, r);
       }},
      {"a category line",
       [](Inventory& inv) {
         WriteCodeLine(inv, CategoryCodeFile, 2, {"TL", "TOOLS"});
       }},
      {"a close-out", [](Inventory& inv) { CloseOutMovements(inv); }},
      {"a re-sort",
       [](Inventory& inv) {
         WriteTurn turn(inv);
         ResortStockIndex(inv);
       }},
      {"a checkpoint", [](Inventory& inv) { inv.journal.Checkpoint(); }},
  };
  for (const Case& c : cases) {
    c.elsewhere(*a);
    CatchUp(p());
    FolderLocks locks;
    Inventory fresh(dir.path());
    JoinAndLoad(locks, fresh);
    fresh.journal.NeverWrites();
    const Inventory& b = p();
    EXPECT_EQ(b.StockIndex, fresh.StockIndex) << c.name;
    EXPECT_EQ(b.StoreTable, fresh.StoreTable) << c.name;
    EXPECT_EQ(b.LoadedIndexBytes, fresh.LoadedIndexBytes) << c.name;
    EXPECT_EQ(b.LoadedStoreBytes, fresh.LoadedStoreBytes) << c.name;
    const auto counts = [](const Inventory& inv) {
      return std::vector<int>{inv.StockIndexCount, inv.NextMasterRecord, inv.FreeSlotCount,    inv.StoreCount,
                              inv.MovementCount,   inv.CategoryCount,    inv.ManufacturerCount};
    };
    EXPECT_EQ(counts(b), counts(fresh)) << c.name;
  }
}

}  // namespace
