// Posting a movement and closing out the log as operations of the data alone: what each
// reports, what it refuses and that a refusal writes nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "model/data_files.h"
#include "model/file_names.h"
#include "model/movement_close_out.h"
#include "model/movement_posting.h"
#include "support/harness.h"

namespace {

// AB on store line 2, CD on line 7, EF on line 16 (no store records there); the item
// A100 as master record 4, priced at AB only.
class MovementOperations : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture.Store(2, "AB", "NORTH STORE").Store(7, "CD", "SOUTH STORE").Store(16, "EF", "EAST STORE");
    fixture.Item(4, "A100", "WIDGET, BLUE", "HW", "ACM", 12.5, 1);
  }

  // Files are opened before the tables are loaded from the same inventory. The returned reference
  // is good only until inv is reset or Open is called again, so each case takes a fresh one after
  // changing the files.
  Inventory& Open() {
    inv = std::make_unique<Inventory>(dir.path());
    OpenDataFiles(*inv);
    LoadTables(*inv);
    return *inv;
  }

  // The item text is the same whatever the master record, so the movements for records 0 and 5
  // differ from the first case's movement in the record number alone.
  static MovementPosting Moving(const std::string& from, const std::string& to, int16_t quantity,
                                int16_t masterRecord = 4) {
    MovementPosting m;
    m.masterRecord = masterRecord;
    m.item.stockNumber = FieldText("A100", 14);
    m.item.description = FieldText("WIDGET, BLUE", 35);
    m.quantity = quantity;
    m.fromLocation = from;
    m.toLocation = to;
    m.invoiceNumber = 1001;
    m.invoiceDate = "03-15-26";
    return m;
  }

  std::vector<uint8_t> Bytes(const std::string& name) const { return ReadFileBytes(dir.File(name)); }

  TempDir dir;
  Fixture fixture{dir.path()};
  std::unique_ptr<Inventory> inv;
};

TEST_F(MovementOperations, PostingReportsEachSideAndRefusesAsAWhole) {
  struct Side {
    int storeLine;
    long sum;
    bool beyondRange, unpriced;
  };
  struct Case {
    const char* name;
    MovementPosting m;
    int16_t abOut, cdIn;  // the figures before
    PostingOutcome outcome;
    Side from, to;
  };
  const Case cases[] = {
      {"posted",
       Moving("AB", "CD", 5),
       3,
       1,
       PostingOutcome::Posted,
       {2, 8, false, false},
       {7, 6, false, true}},
      {"same store",
       Moving("AB", "AB", -2),
       3,
       0,
       PostingOutcome::Posted,
       {2, 1, false, false},
       {2, -2, false, false}},
      {"no such store, and one without store records",
       Moving("ZZ", "EF", 5),
       0,
       0,
       PostingOutcome::Posted,
       {0, 0, false, false},
       {0, 0, false, false}},
      {"above 16 bits",
       Moving("AB", "CD", 10),
       0,
       32760,
       PostingOutcome::SumBeyondRange,
       {2, 10, false, false},
       {7, 32770, true, true}},
      {"below 16 bits",
       Moving("AB", "CD", -1),
       -32768,
       0,
       PostingOutcome::SumBeyondRange,
       {2, -32769, true, false},
       {7, -1, false, true}},
      {"master record 0", Moving("AB", "CD", 5, 0), 0, 0, PostingOutcome::NoSuchItem, {}, {}},
      {"master record past the file", Moving("AB", "CD", 5, 5), 0, 0, PostingOutcome::NoSuchItem, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The old inventory goes before its files are rewritten, and the new one opens afterwards, so
    // each case starts from its own figures and an empty log.
    inv.reset();
    fixture.Line(4, 2, {.price = 10, .out = c.abOut}).Line(4, 7, {.in = c.cdIn});
    WriteFileBytes(dir.File("MOVEMENT.DT2"), {});
    Inventory& p = Open();
    const std::vector<uint8_t> store = Bytes("STORE-3.DT1");

    PostingResult check = CheckMovementPosting(p, c.m);
    EXPECT_EQ(Bytes("STORE-3.DT1"), store) << "the check writes nothing";
    PostingResult r = PostMovement(p, c.m);
    EXPECT_EQ(check.outcome, r.outcome);
    EXPECT_EQ(r.outcome, c.outcome);
    // A refusal for range still reports both sides in full, with the sum unwrapped (32760 + 10 =
    // 32770). NoSuchItem leaves them at zero and false, which the empty braces in the table stand
    // for.
    for (auto [s, want] : {std::pair{MovementSide::From, c.from}, std::pair{MovementSide::To, c.to}}) {
      EXPECT_EQ(r.side(s).storeLine, want.storeLine);
      EXPECT_EQ(r.side(s).sum, want.sum);
      EXPECT_EQ(r.side(s).beyondRange, want.beyondRange);
      EXPECT_EQ(r.side(s).unpriced, want.unpriced);
    }

    const bool posted = c.outcome == PostingOutcome::Posted;
    EXPECT_EQ(p.MovementCount, posted ? 1 : 0);
    EXPECT_EQ(Bytes("MOVEMENT.DT2").size(), posted ? size_t{MovementRecord::Length} : 0u);
    if (!posted) {
      EXPECT_EQ(Bytes("STORE-3.DT1"), store) << "a refusal writes nothing";
      continue;
    }
    // Each side raised its own figure, also when both name the same record.
    auto ab = fixture.Get<StoreStockRecord>("STORE-3.DT1", StoreRecordNumber(4, 2));
    auto cd = fixture.Get<StoreStockRecord>("STORE-3.DT1", StoreRecordNumber(4, 7));
    for (const auto& [side, raised] : {std::pair{c.from, &StoreStockRecord::quantityOut},
                                       std::pair{c.to, &StoreStockRecord::quantityIn}}) {
      if (side.storeLine == 2) {
        EXPECT_EQ(ab.*raised, side.sum);
      }
      if (side.storeLine == 7) {
        EXPECT_EQ(cd.*raised, side.sum);
      }
    }
    MovementRecord logged = fixture.Get<MovementRecord>("MOVEMENT.DT2", 1);
    EXPECT_EQ(logged.fromLocation, FieldText(c.m.fromLocation, 2));
    EXPECT_EQ(logged.toLocation, FieldText(c.m.toLocation, 2));
    EXPECT_EQ(logged.quantity, c.m.quantity);
    EXPECT_EQ(logged.stockNumber, c.m.item.stockNumber);
  }
}

TEST_F(MovementOperations, CloseOutReportsWhatItDid) {
  MovementRecord moved;
  moved.toLocation = "CD";
  moved.fromLocation = "AB";
  moved.quantity = 5;
  struct Case {
    const char* name;
    int logged;
    long cdHeld;  // movements in CDMVMNT.DT2 before
    CloseOutOutcome outcome;
  };
  // Both logged movements go from AB to CD, so each store's file needs two free places. With
  // MaxStoreMovements - 2 held they just fit; with one more held there is a single place left and
  // the close-out is refused.
  const Case cases[] = {
      {"nothing logged", 0, 0, CloseOutOutcome::NothingLogged},
      {"copied", 2, 0, CloseOutOutcome::CopiedOut},
      {"exactly room", 2, MaxStoreMovements - 2, CloseOutOutcome::CopiedOut},
      {"no room", 2, MaxStoreMovements - 1, CloseOutOutcome::StoreFileFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inv.reset();
    ::unlink(dir.File("ABMVMNT.DT2").c_str());
    WriteFileBytes(dir.File("CDMVMNT.DT2"), {});
    // Lengthening the empty file with truncate fills it with zero bytes, which gives it the size
    // of cdHeld records without writing them one by one.
    ASSERT_EQ(::truncate(dir.File("CDMVMNT.DT2").c_str(), c.cdHeld * MovementRecord::Length), 0);
    WriteFileBytes(dir.File("MOVEMENT.DT2"), {});
    for (int i = 1; i <= c.logged; ++i) fixture.Movement(i, moved);
    Inventory& p = Open();
    const std::vector<uint8_t> log = Bytes("MOVEMENT.DT2");

    CloseOutResult r = CloseOutMovements(p);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_TRUE(p.files.movementLog.IsOpen());
    switch (c.outcome) {
      case CloseOutOutcome::CopiedOut:
        EXPECT_EQ(r.copied, c.logged);
        // AB's file did not exist before and every movement names AB, so it ends as a byte for
        // byte copy of the log.
        EXPECT_EQ(Bytes("ABMVMNT.DT2"), log);
        EXPECT_EQ(Bytes("CDMVMNT.DT2").size(), (static_cast<size_t>(c.cdHeld) + 2) * MovementRecord::Length);
        EXPECT_TRUE(Bytes("MOVEMENT.DT2").empty());
        EXPECT_EQ(p.MovementCount, 0);
        break;
      case CloseOutOutcome::StoreFileFull:
        EXPECT_EQ(r.fullFile, "CDMVMNT.DT2");
        EXPECT_EQ(r.held, c.cdHeld);
        EXPECT_EQ(r.waiting, 2);
        // A refusal must leave everything as it was, just as an empty log does, so both share the
        // checks below. AB's file would have had room, yet it is not created when CD's is full.
        [[fallthrough]];
      case CloseOutOutcome::NothingLogged:
        EXPECT_FALSE(FileExists(dir.File("ABMVMNT.DT2"))) << "nothing copied";
        EXPECT_EQ(Bytes("CDMVMNT.DT2").size(), static_cast<size_t>(c.cdHeld) * MovementRecord::Length);
        EXPECT_EQ(Bytes("MOVEMENT.DT2"), log) << "the log stays whole";
        EXPECT_EQ(p.MovementCount, c.logged);
        break;
    }
  }
}

}  // namespace
