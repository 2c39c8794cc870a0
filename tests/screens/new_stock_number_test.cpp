// Main menu F2: new stock numbers, their entry on the stock screen, the save, and the
// screen offering more.
#include <gtest/gtest.h>

#include <optional>

#include "model/stock_index.h"
#include "st/screens.h"
#include "st/stock_screen.h"
#include "support/harness.h"
#include "ui/stock_index_screens.h"

namespace {

// After the number: description, category, manufacturer, cost, and 0 to leave the
// store-figure editor; the stock screen of the new item follows.
const std::string Fields = "WIDGET{ENTER}ab{ENTER}xyz{ENTER}3.25{ENTER}";

// Runs the entry of a new item by key script and compares whole records on disk. A script that
// ends early leaves the entry at its current prompt with nothing saved, which lets a test look at
// the screen between fields.
class NewStockNumberTest : public ScreenTest {
 protected:
  void SetUp() override { fixture.Store(1, "NO", "STORE ONE").Store(2, "SO", "STORE TWO"); }
  StockScreenState stockState;
  std::optional<ScreenId> New(const std::string& keys, ScreenId start = ScreenId::MainMenu) {
    // The start screen is where an M on a refusal leads, so it has to be set before the call.
    stockState.NewStockStartScreen = start;
    // Starts empty and is filled only if the entry returns. An empty result therefore means the
    // keys ran out while the screen was still waiting.
    std::optional<ScreenId> next;
    Call(keys, [&] { next = NewStockNumber(p(), stockState); });
    return next;
  }
  // The master record a new item saved with Fields holds.
  static StockMasterRecord NewMaster(const std::string& number) {
    // The codes typed as "ab" and "xyz" are saved in capitals and padded to four characters. The
    // reserved texts are spaces, not zero bytes, which matters in a comparison by bytes.
    StockMasterRecord m;
    m.stockNumber = FieldText(number, 14);
    m.description = FieldText("WIDGET", 35);
    m.costPrice = 3.25;
    m.manufacturerCode = "XYZ ";
    m.categoryCode = "AB  ";
    m.reservedText1 = std::string(10, ' ');
    m.reservedText2 = std::string(8, ' ');
    return m;
  }
  static StockIndexEntry NewIndexEntry(const std::string& number, int16_t masterRecord) {
    StockIndexEntry e;
    e.stockNumber = FieldText(number, 14);
    e.masterRecord = masterRecord;
    // The index keeps two characters of the category, where the master record keeps four.
    e.categoryCode = "AB";
    return e;
  }
  // The fifteen store records of a new item, as STORE-3.DT1 bytes.
  static std::vector<uint8_t> NewStoreLines(const std::string& number, const StoreStockRecord& line1) {
    std::vector<uint8_t> bytes;
    for (int k = 1; k <= 15; ++k) {
      StoreStockRecord s = k == 1 ? line1 : StoreStockRecord{};
      s.stockNumber = FieldText(number, 14) + " ";
      auto b = Encoded(s);
      bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return bytes;
  }
  // Record numbers start at 1. Store records 31 to 45 are bytes 1050 up to 1575, for example. A
  // file too short for the range gives an empty result, so the comparison fails instead of reading
  // past the end.
  std::vector<uint8_t> Records(const std::string& file, size_t length, long first, long count) {
    auto all = Bytes(file);
    size_t from = static_cast<size_t>(first - 1) * length;
    size_t to = from + static_cast<size_t>(count) * length;
    if (all.size() < to) return {};
    return std::vector<uint8_t>(all.begin() + static_cast<long>(from), all.begin() + static_cast<long>(to));
  }
};

TEST_F(NewStockNumberTest, ItemSavedAfterTheLastOne) {
  fixture.Item(1, "A100").Item(2, "B100");
  Start();
  ASSERT_EQ(p().NextMasterRecord, 3);
  auto next = New("c100{ENTER}" + Fields + "1{ENTER}{F1}2.5{ENTER}{F3}10{ENTER}{F4}2{ENTER}{F9}0{ENTER}{F9}");
  EXPECT_EQ(next, ScreenId::MoreNewStockNumbers);

  EXPECT_EQ(Records("ST-2.DT1", 93, 3, 1), Encoded(NewMaster("C100")));
  StoreStockRecord line1;
  line1.retailPrice = 2.5f;
  line1.beginInventory = 10;
  line1.quantityIn = 2;
  // The total is not typed: it is worked out as 10 + 2.
  line1.totalInventory = 12;
  EXPECT_EQ(Bytes("STORE-3.DT1").size(), 45u * 35);
  // The third item's store records follow the 2 * 15 of the first two, so they begin at 31.
  EXPECT_EQ(Records("STORE-3.DT1", 35, 31, 15), NewStoreLines("C100", line1));
  EXPECT_EQ(Records("st-1.DT1", 18, 3, 1), Encoded(NewIndexEntry("C100", 3)));
  EXPECT_EQ(Bytes("st-1.DT1").size(), 3u * 18);
  EXPECT_EQ(p().NextMasterRecord, 4);
  EXPECT_EQ(p().FreeSlotCount, 0);
}

TEST_F(NewStockNumberTest, ItemTakesTheRecordsOfADeletedOne) {
  // Index: the deleted item (master record 2) first, then A100 (master record 1).
  fixture.Item(1, "A100").Item(2, "0", "DELETED", "", "", 0, 1).IndexEntry(2, "A100", 1);
  fixture.Line(2, 4, {.price = 0, .begin = 12});
  Start();
  // The entry numbered "0" was counted at the start as a free slot. New items use such slots
  // before NextMasterRecord.
  ASSERT_EQ(p().FreeSlotCount, 1);
  ASSERT_EQ(p().NextMasterRecord, 3);
  EXPECT_EQ(New("c100{ENTER}" + Fields + "0{ENTER}{F9}"), ScreenId::MoreNewStockNumbers);

  EXPECT_EQ(Records("ST-2.DT1", 93, 2, 1), Encoded(NewMaster("C100")));
  EXPECT_EQ(Bytes("ST-2.DT1").size(), 2u * 93) << "no new record";
  EXPECT_EQ(Records("STORE-3.DT1", 35, 16, 15), NewStoreLines("C100", StoreStockRecord{}))
      << "all fifteen rewritten, the old figures gone";
  // The deleted item's index entry is overwritten in place and still names master record 2, so the
  // index does not grow.
  EXPECT_EQ(Records("st-1.DT1", 18, 1, 1), Encoded(NewIndexEntry("C100", 2)));
  EXPECT_EQ(Bytes("st-1.DT1").size(), 2u * 18);
  EXPECT_EQ(p().FreeSlotCount, 0);
  // Reusing a slot lowers FreeSlotCount and leaves NextMasterRecord alone, which is why D100 then
  // gets record 3.
  EXPECT_EQ(p().NextMasterRecord, 3);

  // The next one takes NextMasterRecord.
  EXPECT_EQ(New("d100{ENTER}" + Fields + "0{ENTER}{F9}"), ScreenId::MoreNewStockNumbers);
  EXPECT_EQ(Records("ST-2.DT1", 93, 3, 1), Encoded(NewMaster("D100")));
  EXPECT_EQ(TrimRight(fixture.Get<StockIndexEntry>("st-1.DT1", 3).stockNumber), "D100");
}

TEST_F(NewStockNumberTest, ItemNeverTakesAStockRecordAnEntryNames) {
  // Two entries, the second naming stock record 3: the next record by the index's length.
  fixture.Item(1, "A100").Item(3, "B100", "", "", "", 0, 2);
  Start();
  // Two index entries suggest 3 as the next record, but B100 already sits there. The save has to
  // step over it: C100 goes to record 4 in both the master file and the index, and the next number
  // becomes 5.
  ASSERT_EQ(p().NextMasterRecord, 3);
  const auto b100 = Records("ST-2.DT1", 93, 3, 1);
  EXPECT_EQ(New("c100{ENTER}" + Fields + "0{ENTER}{F9}"), ScreenId::MoreNewStockNumbers);
  EXPECT_EQ(Records("ST-2.DT1", 93, 3, 1), b100);
  EXPECT_EQ(Records("ST-2.DT1", 93, 4, 1), Encoded(NewMaster("C100")));
  EXPECT_EQ(Records("st-1.DT1", 18, 4, 1), Encoded(NewIndexEntry("C100", 4)));
  EXPECT_EQ(p().NextMasterRecord, 5);
}

TEST_F(NewStockNumberTest, TheFieldsAreAskedInOrderOnTheStockScreen) {
  Start();
  // Each call types the item from the beginning and goes one field further. The "? " marks the
  // field that is waiting.
  New("n1{ENTER}");
  EXPECT_EQ(Text(1, 4, 7), "Stock #");
  EXPECT_EQ(Text(1, 12, 15), " N1            ");
  EXPECT_EQ(Text(3, 56, 8), "XXXXXXXX");
  EXPECT_EQ(Text(1, 1, 3), "   ") << "no key labels yet";
  EXPECT_EQ(Text(1, 44, 2), "? ") << "the description first";
  New("n1{ENTER}WIDGET{ENTER}");
  EXPECT_EQ(Text(1, 45, 6), "WIDGET");
  EXPECT_EQ(Text(3, 14, 2), "? ");
  New("n1{ENTER}WIDGET{ENTER}ab{ENTER}");
  EXPECT_EQ(Text(3, 14, 4), "AB  ");
  EXPECT_EQ(Text(3, 34, 2), "? ");
  New("n1{ENTER}WIDGET{ENTER}ab{ENTER}xyz{ENTER}");
  EXPECT_EQ(Text(3, 35, 4), "XYZ ");
  EXPECT_EQ(Text(3, 55, 2), "? ");
  New("n1{ENTER}" + Fields);
  // The cost is read from the current record in memory, since nothing has been written at this
  // stage.
  EXPECT_EQ(p().CurrentMaster.costPrice, 3.25);
  EXPECT_EQ(Text(1, 5, 31), "Enter Line Number Of Location? ");

  New("n1{ENTER}" + Fields + "0{ENTER}");
  EXPECT_EQ(Text(1, 1, 3), "F1 ");
  EXPECT_EQ(Text(19, 62, 15), "F9 Make Changes");
  EXPECT_EQ(Text(20, 62, 10), "Permanent ");
  EXPECT_EQ(Text(24, 20, 25), "<Space Bar> For Next Page");
  // These rows of the key list stay blank for a new item.
  for (int row : {16, 17, 22, 23}) EXPECT_EQ(Text(row, 62, 19), std::string(19, ' ')) << row;
  EXPECT_TRUE(Bytes("ST-2.DT1").empty()) << "nothing written before F9";
  EXPECT_TRUE(Bytes("st-1.DT1").empty());
}

TEST_F(NewStockNumberTest, OnlyF9LeavesTheNewItemsScreen) {
  Start();
  // F8, F10 and D do not end the entry, and F2 still changes the description, so the result stays
  // empty until F9.
  auto next = New("n1{ENTER}" + Fields + "0{ENTER}{F8}{F10}D{F2}other{ENTER}");
  EXPECT_FALSE(next);
  EXPECT_EQ(Text(1, 45, 5), "other");
  EXPECT_TRUE(Bytes("ST-2.DT1").empty());
  // N1 was never saved by the first run, so the same number is accepted again.
  EXPECT_EQ(New("n1{ENTER}" + Fields + "0{ENTER}{F8}{F10}{F9}"), ScreenId::MoreNewStockNumbers);
}

TEST_F(NewStockNumberTest, NumberInUse) {
  fixture.Item(1, "A100").Item(2, "ABCDEFGHIJKLMN");
  Start();
  // Numbers are compared in capitals and by their first 14 characters: the O of the third one and
  // the " xyz" of the fourth are cut off before the lookup.
  for (const char* typed : {"a100", "A100", "ABCDEFGHIJKLMNO", "abcdefghijklmn xyz"}) {
    auto index = Bytes("st-1.DT1");
    New(std::string(typed) + "{ENTER}");
    EXPECT_EQ(Text(13, 30, 13), "Number in use") << typed;
    EXPECT_EQ(Text(15, 30, 25), "<ENTER> To Try New Number") << typed;
    EXPECT_EQ(Text(17, 30, 14), "<M> For MENU? ") << typed;
    EXPECT_EQ(Attr(13, 30), 0x74) << typed;
    EXPECT_EQ(Bytes("st-1.DT1"), index);
  }
}

TEST_F(NewStockNumberTest, AnswersOnTheRefusalScreens) {
  fixture.Item(1, "A100");
  Start();
  struct Case {
    std::string typed, reason, answer;
    ScreenId start, next;
  };
  // Only a lone M, in either case, goes back to the start screen. Anything else, the word "menu"
  // and a bare ENTER included, asks for another number. In "0             X" the X lies past the
  // fourteenth character, so the number counts as 0.
  const Case cases[] = {
      {"A100", "Number in use", "m", ScreenId::MainMenu, ScreenId::MainMenu},
      {"A100", "Number in use", "M", ScreenId::MoreNewStockNumbers, ScreenId::MoreNewStockNumbers},
      {"A100", "Number in use", "x", ScreenId::MoreNewStockNumbers, ScreenId::NewStockNumber},
      {"A100", "Number in use", "", ScreenId::MainMenu, ScreenId::NewStockNumber},
      {"A100", "Number in use", "menu", ScreenId::MainMenu, ScreenId::NewStockNumber},
      // "0" marks deleted items; an empty number would be 14 spaces
      {"0", "Number 0 marks deleted items", "", ScreenId::MainMenu, ScreenId::NewStockNumber},
      {"0             X", "Number 0 marks deleted items", "m", ScreenId::MainMenu, ScreenId::MainMenu},
      {"", "No number entered", "", ScreenId::MainMenu, ScreenId::NewStockNumber},
      {"   ", "No number entered", "M", ScreenId::MoreNewStockNumbers, ScreenId::MoreNewStockNumbers},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(New(c.typed + "{ENTER}" + c.answer + "{ENTER}", c.start), c.next) << c.typed << "/" << c.answer;
    EXPECT_EQ(Text(13, 30, static_cast<int>(c.reason.size())), c.reason) << c.typed;
    EXPECT_EQ(stockState.NewStockStartScreen, c.start) << "kept for the next try";
  }
  // 93 bytes are the one master record of A100.
  EXPECT_EQ(Bytes("ST-2.DT1").size(), 93u) << "nothing written";
}

TEST_F(NewStockNumberTest, NoRoomBeyondMasterRecord2184) {
  fixture.Item(1, "A100");
  Start();
  // Sets the counter directly rather than filling the file with 2184 items.
  p().NextMasterRecord = MaxMasterRecord + 1;
  // The refusal comes before a number is asked for: a single ENTER answers it and leads back to
  // the start screen.
  EXPECT_EQ(New("{ENTER}", ScreenId::MoreNewStockNumbers), ScreenId::MoreNewStockNumbers);
  EXPECT_EQ(Text(13, 10, 57), "No room for new stock numbers: the stock file holds 2184 ");
  EXPECT_EQ(Bytes("ST-2.DT1").size(), 93u);

  // A deleted item's records can still be reused.
  p().StockIndex[1].stockNumber = FieldText("0", 14);
  p().FreeSlotCount = 1;
  New("c1{ENTER}");
  // Reaching the description prompt shows that the number was accepted and a record is available.
  EXPECT_EQ(Text(1, 44, 2), "? ");

  p().FreeSlotCount = 0;
  p().NextMasterRecord = MaxMasterRecord;
  New("c1{ENTER}");
  EXPECT_EQ(Text(1, 44, 2), "? ") << "record 2184 is the last usable one";
}

TEST_F(NewStockNumberTest, MoreNewStockNumbersScreen) {
  Start();
  std::optional<ScreenId> next;
  Call("", [&] { next = MoreNewStockNumbers(p(), stockState); });
  EXPECT_EQ(Text(10, 4, 29), "F1 For More New Stock Numbers");
  EXPECT_EQ(Text(10, 44, 10), "F2 To Quit");
  EXPECT_EQ(Attr(10, 4), 0x28);
  EXPECT_EQ(Attr(10, 7), 0x1F);
  // The result is still empty from the call before, so it also shows that none of these three keys
  // returned.
  Call("x{ENTER}{F3}", [&] { next = MoreNewStockNumbers(p(), stockState); });
  EXPECT_FALSE(next) << "other keys redraw";
  EXPECT_EQ(Text(10, 4, 29), "F1 For More New Stock Numbers");
  Call("{F1}", [&] { next = MoreNewStockNumbers(p(), stockState); });
  EXPECT_EQ(next, ScreenId::NewStockNumber);
  // F1 changes the start screen as well, so an M on a later refusal comes back here and not to the
  // main menu.
  EXPECT_EQ(stockState.NewStockStartScreen, ScreenId::MoreNewStockNumbers);
}

TEST_F(NewStockNumberTest, ARunOfNewItemsFromTheMainMenu) {
  fixture.Item(1, "M100");
  Start();
  const std::string save = Fields + "0{ENTER}{F9}";
  // New index entries are added at the end, so the file reads M100, Z9, A5 until F2 leaves the run
  // and sorts it.
  Run(ScreenId::MainMenu, "{F2}z9{ENTER}" + save +       // saved
                              "{F1}z9{ENTER}M{ENTER}" +  // in use at once; M: back to More
                              "{F1}a5{ENTER}" + save +   // another one
                              "{F2}");                   // sort, main menu
  EXPECT_EQ(Text(4, 12, 22), "Stock Inquiry,  Update");
  std::vector<std::string> file;
  for (long i = 1; i <= 3; ++i)
    file.push_back(TrimRight(fixture.Get<StockIndexEntry>("st-1.DT1", i).stockNumber));
  EXPECT_EQ(file, (std::vector<std::string>{"A5", "M100", "Z9"})) << "sorted when leaving";
  for (const char* key : {"A5", "M100", "Z9"}) {
    // Looking the numbers up checks the index in memory, which has to be in step with the sorted
    // file.
    p().StockKey = key;
    LookUpStockKey(p());
    EXPECT_FALSE(p().StockNotFound) << key;
  }
  // Opens the item by its number from the main menu: its index entry must still lead to the right
  // master record after the sort.
  Run(ScreenId::MainMenu, "{F1}z9{ENTER}");
  EXPECT_EQ(Text(1, 44, 8), " WIDGET ");

  Run(ScreenId::MainMenu, "{F2}m100{ENTER}m{ENTER}");
  EXPECT_EQ(Text(4, 12, 22), "Stock Inquiry,  Update") << "M from a run started on the main menu";
}

}  // namespace
