// Every operation that writes, cut short at each of its mutating file calls in turn by
// a crash, a full disk, an I/O error and a power cut. The next start on the same files
// must recover to a state that is whole by the record layouts and that holds either all
// of the operation or none of it (all of it when the operation said it was done).
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "app/startup.h"
#include "model/code_line.h"
#include "model/count_merge.h"
#include "model/csv_import.h"
#include "model/data_files.h"
#include "model/delete_stock_number.h"
#include "model/index_entry_change.h"
#include "model/movement_close_out.h"
#include "model/movement_posting.h"
#include "model/new_stock_item.h"
#include "model/save_stock_item.h"
#include "model/stock_index.h"
#include "model/store_location.h"
#include "model/zero_out.h"
#include "support/harness.h"
#include "testing/fault_storage.h"
#include "tools/data_check.h"

namespace {

using Files = DataFileBytes;

std::string Describe(const Files& files) {
  std::string s;
  for (auto& [name, bytes] : files) s += " " + name + ":" + std::to_string(bytes.size());
  return s;
}

// Two stores, AB (line 1) and CD (line 2). Items: A100 (master 1), the deleted item's
// records (master 2), B200 (master 3), D400 (master 4, no price: it can be deleted).
// The index is out of order with the deleted entry first. Two movements wait in the
// log and one older one in AB's and CD's files; the figures count all three.
void Shop(Fixture& f) {
  f.Store(1, "AB", "NORTH STORE").Store(2, "CD", "SOUTH STORE");
  f.Item(1, "A100", "WIDGET", "HW", "ACM", 2.5, 3)
      .Item(2, "0", "DELETED", "", "", 0, 1)
      .Item(3, "B200", "GADGET", "HW", "ACM", 1, 2)
      .Item(4, "D400", "SPARE", "HW", "ACM", 1, 4);
  f.IndexEntry(1, "0", 2)
      .IndexEntry(2, "B200", 3, "HW")
      .IndexEntry(3, "A100", 1, "HW")
      .IndexEntry(4, "D400", 4, "HW");
  f.Line(1, 1, {.price = 10, .out = 5 + 1}).Line(1, 2, {.price = 11, .in = 5 + 1});
  f.Line(3, 1, {.price = 3, .in = 2}).Line(3, 2, {.price = 4, .out = 2});
  auto movement = [](const char* to, const char* from, const char* stock, int16_t q) {
    MovementRecord r;
    r.toLocation = to;
    r.fromLocation = from;
    r.invoiceNumber = 77;
    r.stockNumber = FieldText(stock, 14);
    r.description = FieldText("X", 35);
    r.quantity = q;
    r.invoiceDate = "03-01-26";
    return r;
  };
  f.Movement(1, movement("CD", "AB", "A100", 5)).Movement(2, movement("AB", "CD", "B200", 2));
  f.Put("ABMVMNT.DT2", 1, movement("CD", "AB", "A100", 1));
  f.Put("CDMVMNT.DT2", 1, movement("CD", "AB", "A100", 1));
  CategoryCodeRecord c;
  c.code = "HW";
  c.description = FieldText("HARDWARE", 25);
  f.Put("CATCD.DT2", 1, c);
}

void ExpectWhole(const Files& files, bool numbersMatch) {
  for (const std::string& fault : CheckDataFiles(files, numbersMatch)) ADD_FAILURE() << fault;
}

struct Operation {
  const char* name;
  // Changes made before the operation, as the screens do (entries on the form).
  std::function<void(Program&)> prepare;
  std::function<void(Program&)> run;
  // The changes before it leave an index entry with a number its master does not have yet.
  bool renumbers = false;
};

class CrashSweep : public ::testing::Test {
 protected:
  ScriptedTerminal terminal;
  FixedPlatform platform;
  Console con{terminal};
  // The item a save writes, as the stock screen holds it.
  StockMasterRecord master;
  ItemStoreRecords lines{};

  struct Run {
    Files files;
    long calls = 0;
    bool acknowledged = false;
  };

  // One run of the operation on a fresh shop; faultAt 0 runs it without a fault.
  Run Once(const Operation& op, long faultAt, FaultStorage::Fault fault, bool operate = true) {
    TempDir dir;
    Fixture fixture(dir.path());
    Shop(fixture);
    Printer printer(dir.File("PRINTER.TXT"));
    Run result;
    {
      FaultStorage storage(dir.path());
      Program p(con, printer, platform, dir.path(), storage);
      OpenDataFiles(p);
      LoadTables(p);
      if (op.prepare) op.prepare(p);
      long before = storage.MutatingCalls();
      if (faultAt > 0) storage.Arm(faultAt, fault);
      try {
        if (operate) {
          op.run(p);
          // The clean end of the run: the checkpoint is swept as well.
          CloseDataFiles(p);
        }
        result.acknowledged = true;
      } catch (const SimulatedCrash&) {
      } catch (const FatalError&) {
      } catch (const ScriptExhausted&) {
      }
      result.calls = storage.MutatingCalls() - before;
    }
    // The next start on the same files.
    Program next(con, printer, platform, dir.path());
    try {
      next.journal.Recover();
      OpenDataFiles(next);
      LoadTables(next);
    } catch (const FatalError& e) {
      ADD_FAILURE() << "the next start failed: " << e.what();
    }
    CloseDataFiles(next);
    result.files = ReadDataFiles(dir.path());
    EXPECT_FALSE(FileExists(dir.File(Journal::FileName)));
    EXPECT_FALSE(FileExists(dir.File(Journal::PendingName)));
    return result;
  }

  void Sweep(const Operation& op) {
    Run before = Once(op, 0, FaultStorage::Fault::Crash, false);
    Run after = Once(op, 0, FaultStorage::Fault::Crash);
    ASSERT_TRUE(after.acknowledged);
    ExpectWhole(after.files, true);
    ASSERT_NE(before.files, after.files) << op.name << " changes nothing";
    const std::pair<FaultStorage::Fault, const char*> faults[] = {
        {FaultStorage::Fault::Crash, "crash"},
        {FaultStorage::Fault::NoSpace, "disk full"},
        {FaultStorage::Fault::IoError, "I/O error"},
        {FaultStorage::Fault::PowerLoss, "power cut"}};
    for (auto [fault, faultName] : faults) {
      for (long n = 1; n <= after.calls; ++n) {
        SCOPED_TRACE(std::string(op.name) + ", " + faultName + " at mutating call " + std::to_string(n));
        Run r = Once(op, n, fault);
        ExpectWhole(r.files, !op.renumbers || r.files != before.files);
        if (r.acknowledged) {
          EXPECT_EQ(r.files, after.files) << "said done, but:" << Describe(r.files);
        } else {
          EXPECT_TRUE(r.files == before.files || r.files == after.files) << "half done:" << Describe(r.files);
        }
      }
    }
  }
};

void Post(Program& p) {
  PostMovement(p, {.masterRecord = 1,
                   .item = p.files.stockMaster.Read<StockMasterRecord>(1),
                   .quantity = 4,
                   .fromLocation = "AB",
                   .toLocation = "CD",
                   .invoiceNumber = 1001,
                   .invoiceDate = "03-15-26"});
}

// The item of master record m on the stock screen, as the inquiry loads it.
void Show(Program& p, int16_t m, StockMasterRecord& master, ItemStoreRecords& lines) {
  master = p.files.stockMaster.Read<StockMasterRecord>(m);
  for (int k = 1; k <= 15; ++k) lines[k] = p.files.storeStock.Read<StoreStockRecord>(StoreRecordNumber(m, k));
}

void NewItem(const char* number, StockMasterRecord& master, ItemStoreRecords& lines) {
  master = StockMasterRecord{};
  master.stockNumber = FieldText(number, 14);
  master.description = FieldText("NEW", 35);
  master.categoryCode = FieldText("HW", 4);
  lines.fill(StoreStockRecord{});
  lines[1].retailPrice = 9;
}

TEST_F(CrashSweep, EveryWritingOperationIsAllOrNothing) {
  const Operation operations[] = {
      {"movement posting", nullptr, Post},
      {"close-out", nullptr, CloseOutMovements},
      {"posting then close-out", Post, CloseOutMovements},
      {"re-sort", nullptr, ResortStockIndex},
      {"save of a renumbered item",
       [this](Program& p) {
         Show(p, 1, master, lines);
         master.stockNumber = FieldText("A050", 14);
         RenumberIndexEntry(p, 3, master.stockNumber);  // as the number change on the screen does
         lines[1].retailPrice = 12;
       },
       [this](Program& p) { SaveStockItem(p, 1, 3, master, lines); }, true},
      {"save of a new item into a deleted item's records",
       [this](Program&) { NewItem("C300", master, lines); },
       [this](Program& p) { EXPECT_TRUE(AddNewStockItem(p, master, lines)); }},
      {"save of a new item at the end",
       [this](Program& p) {
         p.FreeSlotCount = 0;
         NewItem("E500", master, lines);
       },
       [this](Program& p) { EXPECT_TRUE(AddNewStockItem(p, master, lines)); }},
      {"delete", nullptr,
       [](Program& p) {
         EXPECT_EQ(DeleteStockItem(p, {4, 4}).result, DeletionResult::Deleted);
       }},
      {"index entry change", nullptr, [](Program& p) { RecodeIndexEntry(p, 2, "TL"); }},
      {"store location change", nullptr,
       [](Program& p) {
         StoreInfoRecord r = p.StoreTable[2];
         r.name = FieldText("SOUTH STORE, NEW SIGN", 25);
         EXPECT_EQ(SaveStoreLocation(p, 2, r), StoreLocationSave::Saved);
       }},
      {"spreadsheet import: two new items (a deleted item's records, the end) and a change", nullptr,
       [](Program& p) {
         ImportPlan plan = PlanCsvImport(p,
                                         "stock number,description,cost,store,retail price,beginning\r\n"
                                         "A100,,3,AB,12,\r\nZ900,NEW,1,CD,2,7\r\nY800,NEWER,2,AB,3,\r\n");
         ASSERT_TRUE(plan.Ok());
         ApplyCsvImport(p, plan);
       }},
      {"code change", nullptr,
       [](Program& p) {
         EXPECT_EQ(WriteCodeLine(p, CategoryCodeFile, 1, {"TL", "TOOLS"}), CodeLineResult::Changed);
       }},
      {"count merge of one item", nullptr, [](Program& p) { MergeCount(p, 1, 1, 3); }},
      {"zero-out of a store after the close-out", CloseOutMovements,
       [](Program& p) { StoreZeroOut(p, 1).Complete("APRIL"); }},
  };
  for (const Operation& op : operations) {
    SCOPED_TRACE(op.name);
    Sweep(op);
  }
}

// A commit waits for one sync, the journal's; the data files wait for the checkpoint.
// Only the first commit after a checkpoint also syncs the folder, for the journal's name.
TEST_F(CrashSweep, EachSmallCommitSyncsOnce) {
  TempDir dir;
  Fixture fixture(dir.path());
  Shop(fixture);
  Printer printer(dir.File("PRINTER.TXT"));
  FaultStorage storage(dir.path());
  Program p(con, printer, platform, dir.path(), storage);
  OpenDataFiles(p);
  LoadTables(p);
  long before = storage.Syncs();
  Post(p);
  EXPECT_EQ(storage.Syncs() - before, 2) << "the journal's creation syncs the folder";
  const std::pair<const char*, std::function<void()>> commits[] = {
      {"posting", [&] { Post(p); }},
      {"one count of the merge", [&] { MergeCount(p, 1, 1, 3); }},
      {"item save", [&] {
         Show(p, 3, master, lines);
         lines[2].retailPrice = 7;
         SaveStockItem(p, 3, 2, master, lines);
       }}};
  for (auto& [name, commit] : commits) {
    before = storage.Syncs();
    commit();
    EXPECT_EQ(storage.Syncs() - before, 1) << name;
  }
  EXPECT_TRUE(FileExists(dir.File(Journal::FileName)));
  CloseDataFiles(p);
  EXPECT_FALSE(FileExists(dir.File(Journal::FileName)));
}

TEST_F(CrashSweep, ADamagedJournalIsNotAppliedAndStopsTheStart) {
  TempDir dir;
  Fixture fixture(dir.path());
  Shop(fixture);
  Files before = ReadDataFiles(dir.path());
  Printer printer(dir.File("PRINTER.TXT"));
  {
    // A journal left committed by a run cut off before it applied it.
    FaultStorage storage(dir.path());
    Program p(con, printer, platform, dir.path(), storage);
    OpenDataFiles(p);
    LoadTables(p);
    storage.Arm(5, FaultStorage::Fault::Crash);  // the first write after the commit
    EXPECT_THROW(ResortStockIndex(p), SimulatedCrash);
  }
  std::vector<uint8_t> journal = ReadFileBytes(dir.File(Journal::FileName));
  ASSERT_GT(journal.size(), 20u);
  journal[journal.size() / 2] ^= 0x40;
  WriteFileBytes(dir.File(Journal::FileName), journal);
  Program next(con, printer, platform, dir.path());
  try {
    next.journal.Recover();
    ADD_FAILURE() << "a damaged journal was applied";
  } catch (const FatalError& e) {
    EXPECT_EQ(std::string(e.what()),
              "The journal INVENTRY.JNL is damaged: it was not applied and no file was changed");
  }
  EXPECT_EQ(ReadDataFiles(dir.path()), before);
  EXPECT_EQ(ReadFileBytes(dir.File(Journal::FileName)), journal) << "the journal is kept for a look";
}

}  // namespace

namespace {

class RecoveryAtStartTest : public ScreenTest {};

TEST_F(RecoveryAtStartTest, AnInterruptedOperationIsFinishedAndSaidInOneLine) {
  fixture.IndexEntry(1, "B200", 2).IndexEntry(2, "A100", 1);
  {
    FaultStorage storage(dir.path());
    Printer other(dir.File("PRINTER.TXT"));
    Program first(con, other, platform, dir.path(), storage);
    OpenDataFiles(first);
    LoadTables(first);
    storage.Arm(5, FaultStorage::Fault::PowerLoss);  // the first write after the commit
    EXPECT_THROW(ResortStockIndex(first), SimulatedCrash);
  }
  ASSERT_TRUE(FileExists(dir.File(Journal::FileName)));
  Call("", [&] { RunInventory(p()); });
  EXPECT_EQ(Row(22), FieldText("An interrupted stock index re-sort was completed, press any key", 80));
  EXPECT_EQ(Attr(22, 1), 0x1F);
  EXPECT_FALSE(FileExists(dir.File(Journal::FileName)));
  EXPECT_EQ(fixture.Get<StockIndexEntry>("st-1.DT1", 1).stockNumber, FieldText("A100", 14));
  EXPECT_EQ(fixture.Get<StockIndexEntry>("st-1.DT1", 2).stockNumber, FieldText("B200", 14));
}

TEST_F(RecoveryAtStartTest, AnUncommittedJournalIsForgottenSilently) {
  fixture.IndexEntry(1, "B200", 2).IndexEntry(2, "A100", 1);
  std::vector<uint8_t> index = Bytes("st-1.DT1");
  WriteFileBytes(dir.File(Journal::PendingName), Hex("49 4E 56 4A"));  // torn as a crash leaves it
  Call("", [&] { RunInventory(p()); });
  EXPECT_FALSE(FileExists(dir.File(Journal::PendingName)));
  EXPECT_EQ(Screen().find("was completed"), std::string::npos);
  EXPECT_EQ(Bytes("st-1.DT1"), index);
}

TEST(WriterLockTest, ASecondHolderIsTurnedAwayWithTheFirstOnesProcessAndTime) {
  TempDir dir;
  auto first = std::make_unique<WriterLock>();
  WriterLock second;
  std::string refusal;
  ASSERT_TRUE(first->Take(PosixStorage(), dir.path(), "12-24-2026 00:35", refusal)) << refusal;
  EXPECT_FALSE(second.Take(PosixStorage(), dir.path(), "12-24-2026 00:40", refusal));
  EXPECT_EQ(refusal,
            "the data files are in use by process " + std::to_string(::getpid()) + " since 12-24-2026 00:35");
  // Released with its holder: the next run takes it.
  first.reset();
  EXPECT_TRUE(second.Take(PosixStorage(), dir.path(), "12-24-2026 00:41", refusal)) << refusal;
}

// The side file deleted, or replaced by a new one, while a copy runs: a second copy is
// still turned away, and the old file lock an older copy takes is kept too.
TEST(WriterLockTest, DeletingOrReplacingTheLockFileLetsNoSecondWriterIn) {
  TempDir dir;
  WriterLock first;
  std::string refusal;
  ASSERT_TRUE(first.Take(PosixStorage(), dir.path(), "12-24-2026 00:35", refusal)) << refusal;
  std::filesystem::remove(dir.File("INVENTRY.LCK"));
  WriterLock second;
  EXPECT_FALSE(second.Take(PosixStorage(), dir.path(), "12-24-2026 00:40", refusal));
  EXPECT_EQ(refusal, "the data files are in use by another copy of inventory");
  WriteFileBytes(dir.File("INVENTRY.LCK"), Hex("70"));
  EXPECT_FALSE(second.Take(PosixStorage(), dir.path(), "12-24-2026 00:40", refusal));
  ReaderLock reader;
  EXPECT_FALSE(reader.Take(dir.path(), refusal)) << "a reader waits for no writer either";
}

}  // namespace
