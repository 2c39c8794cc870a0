// The month-end zero-out: the figures to the byte, the new month, the movement invoice
// file removed, the backup taken first, and a store never left half zeroed.

#include "eom/zero_out.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/file_copy.h"
#include "eom_fixture.h"
#include "model/data_files.h"
#include "model/stock_index.h"
#include "model/zero_out.h"
#include "testing/fault_storage.h"

namespace {

// The backup folder of the fake clock: 03-15-2026 at 10:00:00.
const std::string Backup = "backup/2026-03-15-100000";

// The receiving store comes first and the sending store second, so Moved("CD", "AB") is a transfer
// from AB to CD. The other fields are the same in every record made here.
MovementRecord Moved(const std::string& to, const std::string& from) {
  MovementRecord r;
  r.toLocation = FieldText(to, 2);
  r.fromLocation = FieldText(from, 2);
  r.invoiceNumber = 1001;
  r.stockNumber = FieldText("A100", 14);
  r.description = FieldText("WIDGET", 35);
  r.quantity = 5;
  r.invoiceDate = "03-15-26";
  return r;
}

// AB on line 1 and CD on line 2. Item 1 carried in both, item 2 carried in AB only with
// no count merged, item 3 not carried anywhere. Both stores have a movement file.
void Shop(Fixture& f) {
  f.Store(1, "AB", "NORTH STORE", "FEB").Store(2, "CD", "SOUTH STORE", "FEB");
  f.Item(1, "A100", "WIDGET").Item(2, "B200", "GADGET").Item(3, "C300", "SPARE");
  // The figures agree with each other: 10 + 5 - 3 gives the total of 12, and 12 less the 7 counted
  // gives 5 sold. Count and total differ on purpose, so a beginning inventory of 7 afterwards can
  // only have come from the count.
  f.Line(1, 1,
         {.price = 9.95f, .begin = 10, .in = 5, .out = 3, .total = 12, .counted = 7, .sold = 5, .ytd = 20});
  f.Line(1, 2, {.price = 4, .begin = 1, .in = 3, .total = 4, .counted = 4, .ytd = 2});
  f.Line(2, 1, {.price = 2, .begin = 6, .out = 1, .total = 5, .sold = 0, .ytd = 9});
  // A retail price of 0 is what marks the item as not carried. It still has a count of 4 that
  // differs from its beginning 3, so zeroing it by mistake would show.
  f.Line(3, 1, {.price = 0, .begin = 3, .in = 1, .total = 4, .counted = 4, .sold = 0, .ytd = 1});
  f.Put("ABMVMNT.DT2", 1, Moved("CD", "AB"));
  f.Put("CDMVMNT.DT2", 1, Moved("CD", "AB"));
}

// The shop is on disk before a test body runs, but each test calls Start itself. That leaves room
// to add stores or a blocking file first.
class ZeroOutTest : public EomTest {
 protected:
  void SetUp() override { Shop(fixture); }
  // Types the keys into the zero-out and tells whether it came back to its caller. False means the
  // script ran out while a key was awaited; the screen then still shows that question, and Text
  // and Row can read it. A test that wants the call to finish must also type the key for the
  // closing message.
  bool ZeroOut(const std::string& keys) {
    bool returned = false;
    Call(keys, [&] {
      ZeroOutMonth(p(), eom.MergeResume);
      returned = true;
    });
    return returned;
  }
  std::vector<uint8_t> RecordBytes(int m, int line) {
    return Encoded(fixture.Get<StoreStockRecord>("STORE-3.DT1", StoreRecordNumber(m, line)));
  }
  using Files = std::map<std::string, std::vector<uint8_t>>;
  // Maps each file name to its bytes, for the data folder itself or for a folder below it, so that
  // two states compare as a whole. The printer output and the lock file are left out because they
  // are not data the zero-out must keep or back up.
  Files DataFiles(const std::string& folder = "") {
    Files files;
    std::string d = folder.empty() ? dir.path() : dir.File(folder);
    for (const std::string& name : FilesIn(d))
      if (name != "PRINTER.TXT" && name != "INVENTRY.LCK") files[name] = ReadFileBytes(d + "/" + name);
    return files;
  }
};

TEST_F(ZeroOutTest, CountsBecomeBeginningInventoriesAndTheMonthIsAsked) {
  Start();
  std::vector<uint8_t> unpriced = RecordBytes(3, 1), otherStore = RecordBytes(1, 2);
  ZeroOut("1{ENTER}99{ENTER}{ENTER}");
  EXPECT_EQ(Text(10, 15, 51), "End of Month Zero Out For " + FieldText("NORTH STORE", 25))
      << "not complete before it is on disk";
  EXPECT_EQ(Text(12, 15, 35), "Enter New Current Accounting Month ");
  EXPECT_EQ(Text(14, 15, 3), "?  ");
  EXPECT_EQ(Text(20, 15, 53), "Backup taken before zeroing: " + Backup);
  EXPECT_EQ(fixture.Get<StoreStockRecord>("STORE-3.DT1", 1).beginInventory, 10)
      << "nothing written before the month";

  eom.MergeResume = {2, 1, "HW", FieldText("B200", 14)};  // a merge of this store stopped at B200
  // The same keys with the month added, but no key for the closing message. The run is still
  // waiting at that message, so the checks below see what is on disk at the moment the screen says
  // complete.
  EXPECT_FALSE(ZeroOut("1{ENTER}99{ENTER}{ENTER}MARCH{ENTER}"));
  EXPECT_EQ(Text(10, 15, 60), "End of Month Zero Out Complete For " + FieldText("NORTH STORE", 25));
  EXPECT_EQ(Text(22, 15, 22), "Press any Key to Go On");
  EXPECT_EQ(fixture.Get<StoreStockRecord>("STORE-3.DT1", 1).beginInventory, 7) << "on disk once it says so";
  EXPECT_EQ(eom.MergeResume.position, 0) << "the stopped merge of the closed month does not go on";
  Fixture::Figures expected{.price = 9.95f, .begin = 7, .ytd = 20};
  StoreStockRecord worked = fixture.Get<StoreStockRecord>("STORE-3.DT1", 1);
  // The wanted record starts as a copy of the one on disk, so this comparison proves just the six
  // figures set below. Price, year to date and stock number are held by the byte comparison.
  StoreStockRecord want = worked;
  want.beginInventory = expected.begin;
  want.quantityIn = want.quantityOut = want.totalInventory = want.countedQuantity = want.soldThisMonth = 0;
  EXPECT_EQ(RecordBytes(1, 1), Hex("00 00 33 33 1F 41 07 00 00 00 00 00 00 00 00 00 00 00 14 00 41 31 30 30 "
                                   "20 20 20 20 20 20 20 20 20 20 20"))
      << "beginning 7, in, out, total, count, sold 0, year to date 20, retail 9.95";
  EXPECT_EQ(worked, want);
  // Item 2 began at 6 and had a total of 5. Neither is carried forward when the count is 0.
  EXPECT_EQ(fixture.Get<StoreStockRecord>("STORE-3.DT1", StoreRecordNumber(2, 1)).beginInventory, 0)
      << "a count never merged starts the month at 0";
  EXPECT_EQ(RecordBytes(3, 1), unpriced) << "an item not carried keeps its figures";
  EXPECT_EQ(RecordBytes(1, 2), otherStore) << "another store is not touched";
  EXPECT_EQ(fixture.Get<StoreInfoRecord>("STRINF.DT2", 1).currentMonth, FieldText("MARCH", 10));
  // The table in memory has to follow the file, or the old month would stay listed until the
  // tables are loaded again.
  EXPECT_EQ(p().StoreTable[1].currentMonth, FieldText("MARCH", 10)) << "the selection lists the new month";
  EXPECT_FALSE(FileExists(dir.File("ABMVMNT.DT2")));
  EXPECT_TRUE(FileExists(dir.File("CDMVMNT.DT2")));
}

TEST_F(ZeroOutTest, TheMonthIsStoredInTenCharacters) {
  struct Case {
    std::string typed, stored;
  };
  // An empty answer is accepted and stored as ten blanks. "SEPTEMBER 26" has twelve characters and
  // loses the last two, which leaves a trailing blank; "APR" is padded with seven.
  const Case cases[] = {{"", std::string(10, ' ')}, {"SEPTEMBER 26", "SEPTEMBER "}, {"APR", "APR       "}};
  Start();
  std::string guard;  // zeroed once, the store is asked about again
  for (const Case& c : cases) {
    // From the second pass on, the guard puts YES before the month: the keys become 2, 99, ENTER,
    // YES, SEPTEMBER 26. Without it the month would be typed as the answer to the repeat question.
    EXPECT_TRUE(ZeroOut("2{ENTER}99{ENTER}{ENTER}" + guard + c.typed + "{ENTER}{ENTER}")) << c.typed;
    guard = "YES{ENTER}";
    // Still two records long: a month of any typed length must not push the record past its size.
    EXPECT_EQ(Bytes("STRINF.DT2").size(), 2 * StoreInfoRecord::Length);
    EXPECT_EQ(fixture.Get<StoreInfoRecord>("STRINF.DT2", 2).currentMonth, c.stored) << c.typed;
  }
  EXPECT_FALSE(FileExists(dir.File("CDMVMNT.DT2")))
      << "removed the first time; missing later without a message";
}

TEST_F(ZeroOutTest, ConfirmationScreenAndTheSpaceBarChangesNothing) {
  Start();
  Files before = DataFiles();
  ZeroOut("2{ENTER}1{ENTER}99{ENTER}");
  EXPECT_EQ(Text(5, 5, 20), "EOM Reset / Zero-out");
  EXPECT_EQ(Row(7), FieldText("SOUTH STORE", 80));
  EXPECT_EQ(Row(8), FieldText("NORTH STORE", 80));
  EXPECT_EQ(Text(10, 45, 19), "<ENTER> To Continue");
  EXPECT_EQ(Text(13, 45, 29), "<SPACE BAR> To Abort Zero Out");
  EXPECT_TRUE(ZeroOut("2{ENTER}1{ENTER}99{ENTER}{SPACE}"));
  EXPECT_EQ(DataFiles(), before) << "not a byte changed";
  EXPECT_FALSE(FileExists(dir.File("backup")));
  // Any other key goes on.
  ZeroOut("2{ENTER}99{ENTER}x");
  EXPECT_EQ(Text(12, 15, 35), "Enter New Current Accounting Month ");
}

TEST_F(ZeroOutTest, TheBackupIsTakenFirstAndSaysWhere) {
  Start();
  Files before = DataFiles();
  EXPECT_EQ(before.size(), 9u) << "the seven data files and two movement invoice files";
  EXPECT_TRUE(ZeroOut("1{ENTER}99{ENTER}{ENTER}MAR{ENTER}{ENTER}"));
  // The snapshot dates from before the run, so a backup taken after any zeroing, or one lacking a
  // file, would differ.
  EXPECT_EQ(DataFiles(Backup), before) << "copied before anything was zeroed";
  // A second zero-out within the same second gets a folder of its own.
  EXPECT_TRUE(ZeroOut("2{ENTER}99{ENTER}{ENTER}MAR{ENTER}{ENTER}"));
  EXPECT_TRUE(FileExists(dir.File(Backup + "-2/STORE-3.DT1")));
  EXPECT_FALSE(FileExists(dir.File(Backup + "-2/ABMVMNT.DT2"))) << "removed by the first";
  EXPECT_TRUE(FileExists(dir.File(Backup + "-2/CDMVMNT.DT2")));
  // The label on row 20 starts at column 15 and is 29 characters long, so the folder name starts
  // at column 44. Its 24 characters and the suffix make 26.
  EXPECT_EQ(Text(20, 44, 26), Backup + "-2");
}

TEST_F(ZeroOutTest, NoBackupNoZeroOut) {
  WriteFileBytes(dir.File("backup"), Hex("41"));  // a file where the folder would go
  Start();
  Files before = DataFiles();
  // The last ENTER answers the failure message. The call returns without asking for a month.
  EXPECT_TRUE(ZeroOut("1{ENTER}99{ENTER}{ENTER}{ENTER}"));
  EXPECT_EQ(DataFiles(), before);
  ZeroOut("1{ENTER}99{ENTER}{ENTER}");
  EXPECT_EQ(Text(10, 5, 49), "***  ZERO OUT NOT DONE  ***   NOTHING WAS CHANGED");
  EXPECT_EQ(Text(12, 5, 47), "The backup of the data files could not be made:");
  // The expected text stops after 62 characters, in the middle of the folder's name.
  EXPECT_EQ(Text(13, 5, 62), "A part of the path is not a directory creating the folder back");
  EXPECT_EQ(Text(15, 5, 22), "Press any Key to Go On");
}

TEST_F(ZeroOutTest, AStoreAboveLineFifteenOnlyGetsItsMonth) {
  for (int k = 3; k <= 16; ++k)
    fixture.Store(k, std::string("S") + char('A' + k), "STORE " + std::to_string(k));
  Start();
  std::vector<uint8_t> stock = Bytes("STORE-3.DT1");
  EXPECT_TRUE(ZeroOut("16{ENTER}99{ENTER}{ENTER}JULY{ENTER}{ENTER}"));
  EXPECT_EQ(Bytes("STORE-3.DT1"), stock);
  EXPECT_EQ(fixture.Get<StoreInfoRecord>("STRINF.DT2", 16).currentMonth, FieldText("JULY", 10));
}

TEST(ZeroStoreStockTest, OnlyCarriedItemsAreChanged) {
  StoreStockRecord r;
  r.retailPrice = 0;
  r.countedQuantity = 4;
  StoreStockRecord kept = r;
  EXPECT_FALSE(ZeroStoreStock(r));
  EXPECT_EQ(r, kept);
  // A negative price counts as not carried too; the test is for a price above zero. The count of 4
  // has to survive both refusals, since the last call turns it into the beginning inventory.
  r.retailPrice = -1;
  EXPECT_FALSE(ZeroStoreStock(r));
  r.retailPrice = 0.01f;
  EXPECT_TRUE(ZeroStoreStock(r));
  EXPECT_EQ(r.beginInventory, 4);
  EXPECT_EQ(r.countedQuantity, 0);
}

// ---- interrupted ----

// A zero-out of both stores cut short at every file call in turn, by a crash and by a
// power cut; then the next start. Each store is found either as it was or wholly zeroed
// with its new month and without its movement invoice file, and the second never before
// the first.
class InterruptedZeroOut : public ::testing::Test {
 protected:
  ScriptedTerminal terminal;
  FixedPlatform platform;
  // Built from the terminal, so it must stay declared after it. Both outlive the single runs,
  // which is how the screen can be read once a run was cut short.
  Console con{terminal};

  // What belongs to store line k: its three store records, its store record and its
  // movement invoice file ("-" when there is none).
  static std::vector<uint8_t> StoreState(const std::string& dir, int k) {
    Fixture f(dir);
    std::vector<uint8_t> state;
    for (int m = 1; m <= 3; ++m) {
      auto b = Encoded(f.Get<StoreStockRecord>("STORE-3.DT1", StoreRecordNumber(m, k)));
      state.insert(state.end(), b.begin(), b.end());
    }
    auto s = Encoded(f.Get<StoreInfoRecord>("STRINF.DT2", k));
    state.insert(state.end(), s.begin(), s.end());
    std::string file = dir + (k == 1 ? "/ABMVMNT.DT2" : "/CDMVMNT.DT2");
    // A missing file becomes a single byte, which cannot equal a file holding a movement record.
    // Removal of the file therefore changes the state.
    std::vector<uint8_t> m = FileExists(file) ? ReadFileBytes(file) : Hex("2D");
    state.insert(state.end(), m.begin(), m.end());
    return state;
  }

  struct Outcome {
    // Indexed by store line; element 0 stays empty.
    std::vector<uint8_t> store[3];
    long calls = 0;
    // Set when the zero-out returned without an exception. A refused backup returns normally as
    // well, so this alone does not mean that anything was zeroed.
    bool finished = false;
    bool refused = false;  // the backup failed and the user was told
    std::string recovered;
  };
  // One full run in a folder of its own: set up the shop, zero both stores with the fault armed,
  // then start again and recover. A faultAt of 0 arms nothing and gives the undisturbed result to
  // compare with.
  Outcome Once(long faultAt, FaultStorage::Fault fault) {
    TempDir dir;
    Fixture fixture(dir.path());
    Shop(fixture);
    Printer printer(dir.File("PRINTER.TXT"));
    Outcome o;
    {
      // Declared before the program so that it is destroyed after it. The block ends both before
      // the next start opens the folder.
      FaultStorage storage(dir.path());
      Program p(con, printer, platform, dir.path(), storage);
      OpenDataFiles(p);
      LoadTables(p);
      // Counted after opening and loading, so call 1 is the first change the zero-out itself
      // makes.
      long before = storage.MutatingCalls();
      if (faultAt > 0) storage.Arm(faultAt, fault);
      // A run that was cut short leaves keys untyped, and these would otherwise be fed to the next
      // run.
      terminal.keys.clear();
      terminal.Type("1{ENTER}2{ENTER}99{ENTER}{ENTER}MAY{ENTER}{ENTER}JUNE{ENTER}{ENTER}");
      try {
        MergeResumePoint resume;
        ZeroOutMonth(p, resume);
        o.finished = true;
      } catch (const SimulatedCrash&) {
      } catch (const FatalError&) {
      }
      o.calls = storage.MutatingCalls() - before;
      o.refused = con.RowText(10).find("ZERO OUT NOT DONE") != std::string::npos;
    }
    // The next start uses the ordinary storage, without faults. Recover finishes a committed
    // zero-out and returns a message about it, or an empty text if there was none to finish; the
    // journal file must be gone afterwards.
    Program next(con, printer, platform, dir.path());
    o.recovered = next.journal.Recover();
    EXPECT_FALSE(FileExists(dir.File(Journal::FileName)));
    for (int k = 1; k <= 2; ++k) o.store[k] = StoreState(dir.path(), k);
    return o;
  }
};

TEST_F(InterruptedZeroOut, EachStoreIsWhollyZeroedOrUntouched) {
  TempDir fresh;
  Fixture f(fresh.path());
  Shop(f);
  const std::vector<uint8_t> before[3] = {{}, StoreState(fresh.path(), 1), StoreState(fresh.path(), 2)};
  Outcome done = Once(0, FaultStorage::Fault::Crash);
  ASSERT_TRUE(done.finished);
  // If the undisturbed run changed nothing, the check for "zeroed or as before" would pass
  // whatever happened.
  for (int k = 1; k <= 2; ++k) ASSERT_NE(done.store[k], before[k]) << k;

  // These record that the loop really reached the interesting states; without them it could pass
  // with no cut landing there.
  bool sawHalfway = false, sawCompleted = false, sawRefused = false;
  for (auto fault :
       {FaultStorage::Fault::Crash, FaultStorage::Fault::PowerLoss, FaultStorage::Fault::NoSpace}) {
    // The undisturbed run's count of changing calls sets the range, so each of them is the failing
    // one once per kind of fault.
    for (long n = 1; n <= done.calls; ++n) {
      SCOPED_TRACE("fault " + std::to_string(static_cast<int>(fault)) + " at call " + std::to_string(n));
      Outcome o = Once(n, fault);
      bool zeroed[3] = {};
      for (int k = 1; k <= 2; ++k) {
        zeroed[k] = o.store[k] == done.store[k];
        EXPECT_TRUE(zeroed[k] || o.store[k] == before[k]) << "store " << k << " half zeroed";
      }
      EXPECT_TRUE(zeroed[1] || !zeroed[2]) << "the second store before the first";
      // A refused run also counts as finished, so it is excluded here and checked separately
      // below.
      if (o.finished && !o.refused) {
        EXPECT_TRUE(zeroed[1] && zeroed[2]);
      }
      if (o.refused) {
        EXPECT_TRUE(!zeroed[1] && !zeroed[2]) << "a failed backup, yet something was zeroed";
      }
      sawHalfway = sawHalfway || (zeroed[1] && !zeroed[2]);
      sawRefused = sawRefused || o.refused;
      if (!o.recovered.empty()) {
        sawCompleted = true;
        // Searching backwards from position 0 makes this a test of how the message begins; what
        // follows the store name is left open.
        EXPECT_TRUE(o.recovered.rfind("An interrupted zero-out of NORTH STORE", 0) == 0 ||
                    o.recovered.rfind("An interrupted zero-out of SOUTH STORE", 0) == 0)
            << o.recovered;
      }
    }
  }
  EXPECT_TRUE(sawHalfway) << "some cut fell between the two stores";
  EXPECT_TRUE(sawCompleted) << "some cut fell after a commit, and the next start finished it";
  EXPECT_TRUE(sawRefused) << "a full disk during the backup";
}

TEST_F(InterruptedZeroOut, EndedAtTheMonthQuestionLeavesThatStoreAsItWas) {
  TempDir dir;
  Fixture fixture(dir.path());
  Shop(fixture);
  const std::vector<uint8_t> before = StoreState(dir.path(), 2);
  Printer printer(dir.File("PRINTER.TXT"));
  {
    Program p(con, printer, platform, dir.path());
    OpenDataFiles(p);
    LoadTables(p);
    // MAY and a key for the message complete the first store. Nothing is left to type when the
    // second store's month is asked.
    terminal.Type("1{ENTER}2{ENTER}99{ENTER}{ENTER}MAY{ENTER}{ENTER}");
    MergeResumePoint resume;
    EXPECT_THROW(ZeroOutMonth(p, resume), ScriptExhausted);  // the process ends at the question
  }
  // Read straight from disk with no recovery in between, so the second store's records were not
  // touched while its question was open.
  EXPECT_EQ(StoreState(dir.path(), 2), before) << "its records are not zeroed without its month";
  EXPECT_EQ(fixture.Get<StoreInfoRecord>("STRINF.DT2", 1).currentMonth, FieldText("MAY", 10));
  EXPECT_EQ(fixture.Get<StoreStockRecord>("STORE-3.DT1", 1).beginInventory, 7) << "the first store is done";
}

}  // namespace
