#include "model/stock_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "model/data_files.h"
#include "support/harness.h"
#include "ui/stock_index_screens.h"

namespace {

// The lookup's rule spelled out: the halving on the numbers without their trailing
// spaces, and when it misses, the lowest position that holds the key.
int PlainLookup(const Program& q, const std::string& key) {
  for (int low = 1, high = q.StockIndexCount; low <= high;) {
    int mid = (low + high) / 2;
    std::string e = TrimRight(q.StockIndex[mid].stockNumber);
    if (e == key) return mid;
    if (StockNumberLess(e, key)) {
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  for (int i = 1; i <= q.StockIndexCount; ++i)
    if (TrimRight(q.StockIndex[i].stockNumber) == key) return i;
  return 0;
}

// A program of its own, loaded on an index holding `numbers` in this order, entry i naming
// master record i.
struct IndexedProgram {
  IndexedProgram(Console& con, Printer& printer, Platform& platform, const std::vector<std::string>& numbers)
      : q(con, printer, platform, dir.path()) {
    Fixture f(dir.path());
    for (size_t i = 0; i < numbers.size(); ++i)
      f.IndexEntry(static_cast<int>(i + 1), numbers[i], static_cast<int16_t>(i + 1));
    OpenDataFiles(q);
    LoadTables(q);
  }
  ~IndexedProgram() { CloseDataFiles(q); }
  TempDir dir;
  Program q;
};

class StockIndexTest : public ScreenTest {
 protected:
  // st-1.DT1 holding these numbers in this order, entry i naming master record i.
  void WriteIndex(const std::vector<std::string>& numbers) {
    for (size_t i = 0; i < numbers.size(); ++i)
      fixture.IndexEntry(static_cast<int>(i + 1), numbers[i], static_cast<int16_t>(i + 1));
  }
  // The index file as (stock number, master record) pairs.
  std::vector<std::pair<std::string, int>> IndexFile() {
    std::vector<std::pair<std::string, int>> out;
    long n = static_cast<long>(Bytes("st-1.DT1").size() / StockIndexEntry::Length);
    for (long i = 1; i <= n; ++i) {
      auto e = fixture.Get<StockIndexEntry>("st-1.DT1", i);
      out.emplace_back(TrimRight(e.stockNumber), e.masterRecord);
    }
    return out;
  }
  // Looks up `key`; the position found, or 0.
  int Find(const std::string& key) {
    p().StockKey = key;
    LookUpStockKey(p());
    return p().StockNotFound ? 0 : p().IndexPosition;
  }
};

TEST_F(StockIndexTest, OrderIsByTheFullFieldByteByByteUnsigned) {
  struct Case {
    std::string smaller, larger;
  };
  const Case cases[] = {
      {"AB", "AB-1"},  // space before the hyphen
      {"A-1", "A1"},   // hyphen before the digit
      {"0", "00"},     // a deleted entry before 00
      {"-5", "0"},     // a hyphen before the deleted entries
      {"0", "A"},      // deleted entries before letters
      {"Z",
       "\x80"
       "1"},  // the upper half of the character set after ASCII
      {"A1", "A10"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(StockNumberLess(FieldText(c.smaller, 14), FieldText(c.larger, 14)))
        << c.smaller << " < " << c.larger;
    EXPECT_FALSE(StockNumberLess(FieldText(c.larger, 14), FieldText(c.smaller, 14))) << c.larger;
    EXPECT_TRUE(StockNumberLess(c.smaller, c.larger)) << c.smaller << " < " << c.larger << " unpadded";
  }
  EXPECT_TRUE(StockNumberLess("A", "AB")) << "a proper prefix is smaller";
  EXPECT_FALSE(StockNumberLess("AB", "AB"));
}

TEST_F(StockIndexTest, ResortGivesTheExchangeSortsOrderAndCountsFreeSlots) {
  struct Case {
    std::vector<std::string> file;
    std::vector<std::pair<std::string, int>> sorted;  // number, master record
    int16_t freeSlots;
  };
  const Case cases[] = {
      {{"A300", "0", "B100", "0", "A100"}, {{"0", 2}, {"0", 4}, {"A100", 5}, {"A300", 1}, {"B100", 3}}, 2},
      {{"-5", "0", "0", "A1"}, {{"-5", 1}, {"0", 2}, {"0", 3}, {"A1", 4}}, 0},
      {{"0", "0", "0"}, {{"0", 1}, {"0", 2}, {"0", 3}}, 3},
      {{"AB-1", "A1", "00", "AB", "A-1", "0"},
       {{"0", 6}, {"00", 3}, {"A-1", 5}, {"A1", 2}, {"AB", 4}, {"AB-1", 1}},
       1},
      {{"B"}, {{"B", 1}}, 0},
  };
  for (const Case& c : cases) {
    TempDir d;
    Fixture f(d.path());
    for (size_t i = 0; i < c.file.size(); ++i)
      f.IndexEntry(static_cast<int>(i + 1), c.file[i], static_cast<int16_t>(i + 1));
    Program q(con, printer, platform, d.path());
    for (DataFile* file : q.files.all()) file->Open();
    ResortStockIndex(q);
    std::vector<std::pair<std::string, int>> file;
    for (long i = 1; i <= q.files.stockIndex.Count(); ++i) {
      auto e = q.files.stockIndex.Read<StockIndexEntry>(i);
      file.emplace_back(TrimRight(e.stockNumber), e.masterRecord);
    }
    EXPECT_EQ(file, c.sorted) << c.file[0];
    EXPECT_EQ(q.FreeSlotCount, c.freeSlots) << c.file[0];
    EXPECT_EQ(q.StockIndexCount, static_cast<int16_t>(c.sorted.size())) << c.file[0];
    for (size_t i = 0; i < c.sorted.size(); ++i)
      EXPECT_EQ(TrimRight(q.StockIndex[i + 1].stockNumber), c.sorted[i].first)
          << "memory equals the file, " << i;
  }
  Start();
  ResortStockIndexShown(p());
  EXPECT_EQ(Row(15), FieldText("         SORT ROUTINE IN-PROGRESS", 80));
}

// The sort by a field on compact keys makes exactly the exchanges of the sort on entries:
// equal keys (many of them, told apart by master record) end where the entry sort puts
// them, bytes above 127 included; keys that all differ (every stock number once,
// shuffled) end in the one order there is.
TEST_F(StockIndexTest, SortingByAFieldGivesTheEntrySortsOrder) {
  std::mt19937 random(13);
  std::vector<StockIndexEntry> ties(1), distinct(1);
  for (int i = 1; i <= 1500; ++i) {
    StockIndexEntry e;
    e.stockNumber = FieldText(std::string(1, "AB\xE9z0"[random() % 5]) + std::to_string(random() % 40), 14);
    e.categoryCode = FieldText(std::string(1, "Q\x81 A"[random() % 4]), 2);
    e.masterRecord = static_cast<int16_t>(i);
    ties.push_back(e);
    e.stockNumber = FieldText(std::string(1, "AB\xE9z0"[i % 5]) + std::to_string(i), 14);
    distinct.push_back(e);
  }
  std::shuffle(distinct.begin() + 1, distinct.end(), random);
  for (const std::vector<StockIndexEntry>* ix : {&ties, &distinct}) {
    for (IndexSortField field : {IndexSortField::StockNumber, IndexSortField::CategoryCode}) {
      for (auto [first, last] : {std::pair{1, 1500}, {200, 731}, {5, 6}}) {
        std::vector<StockIndexEntry> byEntries = *ix, byField = *ix;
        GapSortIndex(
            byEntries, first, last,
            field == IndexSortField::StockNumber
                ? [](const StockIndexEntry& a,
                     const StockIndexEntry& b) { return StockNumberLess(a.stockNumber, b.stockNumber); }
                : [](const StockIndexEntry& a, const StockIndexEntry& b) {
                    return StockNumberLess(a.categoryCode, b.categoryCode);
                  });
        GapSortIndex(byField, first, last, field);
        EXPECT_EQ(byField, byEntries) << (ix == &ties ? "ties, " : "distinct, ") << first << " to " << last;
      }
    }
  }
}

TEST_F(StockIndexTest, ResortDropsBlankEntriesAndMovesTheRestUp) {
  WriteIndex({"B1", "A1"});
  fixture.Put("st-1.DT1", 3, StockIndexEntry{});  // master record 0
  fixture.IndexEntry(4, "C1", 4);
  Start();
  ResortStockIndex(p());
  using V = std::vector<std::pair<std::string, int>>;
  // Record 4 stays, blank: C1 is master record 4.
  EXPECT_EQ(IndexFile(), (V{{"A1", 2}, {"B1", 1}, {"C1", 4}, {std::string(14, '\0'), 0}}));
  EXPECT_EQ(p().StockIndexCount, 3);
  EXPECT_EQ(Find("C1"), 3) << "memory position is the file record";
}

// Opening the files takes the next new item's master record from the length of
// st-1.DT1, so the re-sort never shortens it below a master record an entry names: the
// records after the sorted entries are then written blank, not left as stale copies.
TEST_F(StockIndexTest, ResortNeverShortensTheIndexBelowAMasterRecordInUse) {
  using V = std::vector<std::pair<std::string, int>>;
  const std::string blank(14, '\0');
  struct Case {
    std::vector<uint8_t> file;
    V sorted;  // st-1.DT1 after the re-sort
    int16_t nextAfterReopening;
  };
  auto entries = [](const V& v) {
    std::vector<uint8_t> bytes;
    for (const auto& [number, m] : v) {
      StockIndexEntry e;
      if (m != 0) e.stockNumber = FieldText(number, 14);
      e.masterRecord = static_cast<int16_t>(m);
      auto b = Encoded(e);
      bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return bytes;
  };
  auto partial = entries({{"A1", 1}});
  partial.resize(27);  // half a second record: counted, a blank entry
  const Case cases[] = {
      {entries({{"B1", 1}, {"A1", 2}, {"", 0}, {"C1", 4}}), {{"A1", 2}, {"B1", 1}, {"C1", 4}, {blank, 0}}, 5},
      {entries({{"", 0}, {"", 0}, {"C1", 3}, {"A1", 1}}), {{"A1", 1}, {"C1", 3}, {blank, 0}}, 4},
      // shortened where no entry names a later record
      {entries({{"B1", 1}, {"A1", 2}, {"", 0}}), {{"A1", 2}, {"B1", 1}}, 3},
      {partial, {{"A1", 1}}, 2},
  };
  for (const Case& c : cases) {
    WriteFileBytes(dir.File("st-1.DT1"), c.file);
    program = std::make_unique<Program>(con, printer, platform, dir.path());
    Start();
    ResortStockIndex(p());
    EXPECT_EQ(IndexFile(), c.sorted) << c.sorted[0].first;

    // The next run, or the reopening after a movement close-out.
    program = std::make_unique<Program>(con, printer, platform, dir.path());
    Start();
    EXPECT_EQ(p().NextMasterRecord, c.nextAfterReopening) << c.sorted[0].first;
    for (int i = 1; i <= p().StockIndexCount; ++i)
      EXPECT_NE(p().StockIndex[i].masterRecord, NewItemMasterRecord(p())) << "taken by entry " << i;
  }
}

TEST_F(StockIndexTest, ResortOfAnEmptyFileLeavesAnEmptyIndex) {
  Start();
  ResortStockIndex(p());
  EXPECT_EQ(p().StockIndexCount, 0);
  EXPECT_EQ(p().FreeSlotCount, 0);
  EXPECT_TRUE(Bytes("st-1.DT1").empty());
  EXPECT_EQ(Find(""), 0);
  EXPECT_EQ(Find("A"), 0);
}

TEST_F(StockIndexTest, LookupIsExact) {
  WriteIndex({"A1", "A10", "A100", "AB", "AB-1", "B"});
  Start();
  struct Case {
    std::string key;
    int position;
  };
  const Case cases[] = {
      {"A1", 1},    {"A10", 2},   {"A100", 3}, {"AB", 4},
      {"AB-1", 5},  {"B", 6},     {"a100", 0},  // no case folding
      {"A", 0},     {"A1000", 0},               // no prefix matching
      {"A100 ", 0},                             // no trimming of the key
      {"", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Find(c.key), c.position) << c.key;
    if (c.position) {
      EXPECT_EQ(p().CurrentMasterRecord, c.position) << c.key;
    }
  }
}

TEST_F(StockIndexTest, AKeyLongerThanFourteenIsNeverFound) {
  fixture.IndexEntry(1, "ABCDEFGHIJKLMN", 1);
  Start();
  EXPECT_EQ(Find("ABCDEFGHIJKLMN"), 1);
  EXPECT_EQ(Find("ABCDEFGHIJKLMNO"), 0);
}

TEST_F(StockIndexTest, SingleEntryIndex) {
  WriteIndex({"A100"});
  Start();
  EXPECT_EQ(Find("A100"), 1);
  EXPECT_EQ(Find("A10"), 0);
}

TEST_F(StockIndexTest, LookupsBetweenAChangeAndTheNextResort) {
  WriteIndex({"0", "A100", "B100", "C100", "D100"});
  Start();
  ASSERT_EQ(p().FreeSlotCount, 1);
  ASSERT_EQ(p().NextMasterRecord, 6);

  // A stock number changed in place: out of order until the re-sort.
  p().StockIndex[2].stockNumber = FieldText("Z9", 14);
  WriteIndexEntry(p(), 2);
  EXPECT_EQ(Find("Z9"), 2);
  EXPECT_EQ(Find("A100"), 0) << "the old number is gone";

  // A deletion in place: not found under its old number; "0" still finds a deleted entry.
  p().StockIndex[4].stockNumber = FieldText("0", 14);
  p().StockIndex[4].categoryCode = "  ";
  WriteIndexEntry(p(), 4);
  EXPECT_EQ(Find("C100"), 0);
  EXPECT_NE(Find("0"), 0);

  // A new item into the free slot: entry 1 takes its number, keeps its master record.
  ASSERT_EQ(NewItemMasterRecord(p()), 1);
  AddIndexEntry(p(), FieldText("M5", 14), "ABCD", 1);
  EXPECT_EQ(Find("M5"), 1);
  EXPECT_EQ(p().FreeSlotCount, 0);
  EXPECT_EQ(p().NextMasterRecord, 6);

  // A new item appended as record NextMasterRecord.
  ASSERT_EQ(NewItemMasterRecord(p()), 6);
  AddIndexEntry(p(), FieldText("AA1", 14), "X", 6);
  EXPECT_EQ(Find("AA1"), 6);
  EXPECT_EQ(p().NextMasterRecord, 7);
  for (const char* key : {"B100", "D100"}) EXPECT_NE(Find(key), 0) << key;

  using V = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(IndexFile(), (V{{"M5", 1}, {"Z9", 2}, {"B100", 3}, {"0", 4}, {"D100", 5}, {"AA1", 6}}));
  auto added = fixture.Get<StockIndexEntry>("st-1.DT1", 1);
  EXPECT_EQ(added.categoryCode, "AB") << "first two characters of the category";
  EXPECT_EQ(fixture.Get<StockIndexEntry>("st-1.DT1", 6).categoryCode, "X ");

  // The re-sort puts them in order, and the deletion becomes a free slot.
  ResortStockIndex(p());
  EXPECT_EQ(IndexFile(), (V{{"0", 4}, {"AA1", 6}, {"B100", 3}, {"D100", 5}, {"M5", 1}, {"Z9", 2}}));
  EXPECT_EQ(p().FreeSlotCount, 1);
  EXPECT_EQ(NewItemMasterRecord(p()), 4);
}

TEST_F(StockIndexTest, FirstItemOfAnEmptyIndexReplacesTheBlankEntry) {
  Start();
  ASSERT_EQ(p().StockIndexCount, 1);
  ASSERT_EQ(NewItemMasterRecord(p()), 1);
  AddIndexEntry(p(), FieldText("A1", 14), "  ", 1);
  EXPECT_EQ(Find("A1"), 1);
  EXPECT_EQ(Bytes("st-1.DT1").size(), StockIndexEntry::Length);
}

// Random indexes, changed in place and added to between re-sorts: every number the
// index holds is found, and after a re-sort the file is in order.
TEST_F(StockIndexTest, EveryHeldNumberIsFoundAcrossChangesAndResorts) {
  std::mt19937 rng(4);
  auto number = [&] {
    const char alphabet[] = "0-AB19";
    std::string s;
    for (int n = 1 + static_cast<int>(rng() % 4); n > 0; --n) s += alphabet[rng() % 6];
    return s;
  };
  std::vector<std::string> initial;
  for (int i = 0; i < 40; ++i) initial.push_back(number());
  WriteIndex(initial);
  Start();
  for (int round = 0; round < 20; ++round) {
    for (int i = 0; i < 5; ++i) {
      int pos = 1 + static_cast<int>(rng() % static_cast<unsigned>(p().StockIndexCount));
      p().StockIndex[pos].stockNumber = FieldText(number(), 14);
      WriteIndexEntry(p(), pos);
      AddIndexEntry(p(), FieldText(number(), 14), "AB", NewItemMasterRecord(p()));
    }
    for (int i = 1; i <= p().StockIndexCount; ++i) {
      std::string held = TrimRight(p().StockIndex[i].stockNumber);
      int at = Find(held);
      ASSERT_NE(at, 0) << held << " round " << round;
      EXPECT_EQ(TrimRight(p().StockIndex[at].stockNumber), held);
    }
    ResortStockIndex(p());
    auto file = IndexFile();
    for (size_t i = 1; i < file.size(); ++i)
      ASSERT_FALSE(StockNumberLess(FieldText(file[i].first, 14), FieldText(file[i - 1].first, 14)))
          << file[i - 1].first << " before " << file[i].first;
  }
}

// The position a lookup gives, against the plain rule: the halving first, and when it
// misses, the lowest position that holds the key. Indexes loaded out of order, with
// repeated numbers, changed in place and added to.
TEST_F(StockIndexTest, LookupsGiveThePositionOfTheHalvingOrElseOfAFullScan) {
  auto plain = PlainLookup;
  std::mt19937 rng(7);
  auto number = [&] {
    std::string s;
    for (int n = 1 + static_cast<int>(rng() % 3); n > 0; --n) s += "0AB1-"[rng() % 5];
    return s;
  };
  for (int trial = 0; trial < 30; ++trial) {
    std::vector<std::string> numbers;
    for (int i = 1; i <= 1 + trial; ++i) numbers.push_back(number());
    // Every third trial starts from a re-sorted file, the others from one out of order.
    if (trial % 3 == 0)
      std::sort(numbers.begin(), numbers.end(), [](auto& a, auto& b) { return StockNumberLess(a, b); });
    IndexedProgram loaded(con, printer, platform, numbers);
    Program& q = loaded.q;
    auto check = [&](const char* when) {
      for (int k = 0; k < 40; ++k) {
        q.StockKey = number();
        LookUpStockKey(q);
        ASSERT_EQ(q.StockNotFound ? 0 : q.IndexPosition, plain(q, q.StockKey))
            << q.StockKey << " " << when << ", trial " << trial;
      }
    };
    check("after loading");
    for (int round = 0; round < 6; ++round) {
      int pos = 1 + static_cast<int>(rng() % static_cast<unsigned>(q.StockIndexCount));
      q.StockIndex[pos].stockNumber = FieldText(number(), 14);
      WriteIndexEntry(q, pos);
      AddIndexEntry(q, FieldText(number(), 14), "AB", NewItemMasterRecord(q));
      check("after changes");
    }
  }
}

// Numbers that hold zero bytes, control characters below the space, spaces inside, bytes
// of the upper half, all fourteen places, none; entries held at another length; keys
// longer than a field. Every key is found where the rule finds it, in an index in order
// and in one out of order.
TEST_F(StockIndexTest, AwkwardNumbersAreLookedUpAsTheRuleSays) {
  using namespace std::string_literals;
  const std::vector<std::string> held = {""s,
                                         "\0"s,
                                         "A"s,
                                         "A\0"s,
                                         "A\0B"s,
                                         "A\x01"s,
                                         "A\x1F"s,
                                         "A B"s,
                                         "A  B"s,
                                         "A\x7F"s,
                                         "A\x80"s,
                                         "A\xFF"s,
                                         "AB"s,
                                         "ABCDEFGH"s,
                                         "ABCDEFGHI"s,
                                         "ABCDEFGHIJKLM"s,
                                         "ABCDEFGHIJKLMN"s,
                                         "\xFF\xFE"s,
                                         "\xFF"s,
                                         "Z\0\0\0\0\0\0\0\0"s};
  std::vector<std::string> keys = held;
  for (const std::string& k :
       {"A "s, "A\0\0"s, "A B "s, "ABCDEFGHIJKLMNO"s, "ABCDEFGHIJKLMN\0"s, "ABCDEFGHIJKLMN "s, " "s, " A"s,
        "AA"s, "A\x1E"s, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"s, "Z"s, "Z\0"s, "\xFF\xFF"s, "B"s})
    keys.push_back(k);
  for (bool inOrder : {true, false}) {
    std::vector<std::string> numbers = held;
    if (inOrder) {
      std::sort(numbers.begin(), numbers.end(),
                [](auto& a, auto& b) { return StockNumberLess(FieldText(a, 14), FieldText(b, 14)); });
    } else {
      std::reverse(numbers.begin(), numbers.end());
    }
    IndexedProgram loaded(con, printer, platform, numbers);
    Program& q = loaded.q;
    auto check = [&](const char* when) {
      for (const std::string& key : keys) {
        q.StockKey = key;
        LookUpStockKey(q);
        EXPECT_EQ(q.StockNotFound ? 0 : q.IndexPosition, PlainLookup(q, key))
            << testing::PrintToString(key) << " " << when << (inOrder ? ", in order" : ", out of order");
      }
    };
    check("as loaded");
    // Entries held in memory at another length than the field's, as a renumbering leaves
    // them until they are read again.
    q.StockIndex[3].stockNumber = "AB";
    q.StockIndex[5].stockNumber = "A\0 ";
    q.StockIndex[7].stockNumber = "ABCDEFGHIJKLMNOP";
    IndexReplaced(q);
    check("with entries of other lengths");
  }
}

// A segment is found in a number wherever a search of the text would find it: at either
// end, overlapping a false start, longer than the number, empty, among zero bytes and
// bytes of the upper half.
TEST(SegmentMatch, FindsWhatATextSearchFinds) {
  using namespace std::string_literals;
  const std::string numbers[] = {"A-1234        "s,
                                 "11112         "s,
                                 "ABCDEFGHIJKLMN"s,
                                 "\0\0\0"
                                 "12\0\0\0\0\0\0\0\0\0"s,
                                 "\xFF\xFE\x80 1 2 12 12 1"s,
                                 "              "s,
                                 "A"s,
                                 ""s};
  const std::string segments[] = {""s,
                                  "1"s,
                                  "12"s,
                                  "112"s,
                                  "1112"s,
                                  "11112"s,
                                  "111112"s,
                                  "N"s,
                                  "MN"s,
                                  "AB"s,
                                  "A-"s,
                                  "ABCDEFGHIJKLMN"s,
                                  "ABCDEFGHIJKLMNO"s,
                                  " "s,
                                  "  "s,
                                  "\0"s,
                                  "\0"
                                  "12"s,
                                  "2\0"s,
                                  "\xFF\xFE"s,
                                  "\xFE\x80"s,
                                  "12 1"s,
                                  "2 1"s};
  for (const std::string& number : numbers)
    for (const std::string& segment : segments)
      EXPECT_EQ(SegmentMatch(segment).In(number),
                std::string_view(number).find(segment) != std::string_view::npos)
          << testing::PrintToString(number) << " " << testing::PrintToString(segment);
}

TEST_F(StockIndexTest, StoreRecordNumbers) {
  EXPECT_EQ(StoreRecordNumber(3, 15), 45);
  EXPECT_EQ(StoreRecordNumber(3, 1), 31);
  EXPECT_EQ(StoreRecordNumber(MaxMasterRecord, 15), 32760);
  EXPECT_EQ(StoreRecordNumber(1, 1), 1);
}

}  // namespace
