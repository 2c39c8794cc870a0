/*
 * Types movements into the form and checks what F9 posts: units out at the FROM store, units in at
 * the TO store, one record in MOVEMENT.DT2 and a higher MovementCount. The close-out, by F10 or by
 * a direct call, then appends the logged records to the files of the stores they name and empties
 * the log. The data files and the form live through a whole test, so loops read figures before a
 * visit and compare afterwards, and close out at the end of a turn to give the next case an empty
 * log. Warnings are checked twice: once with the script ending at the prompt, once with a key that
 * answers it.
 */
#include "movement/movement_posting.h"

#include <gtest/gtest.h>

#include "movement/movement_entry.h"
#include "movement_fixture.h"

namespace {

using MovementPostingTest = MovementTest;

// The high digit is the background and the low digit the foreground; 0x1E further down is thus 14
// on 1.
constexpr uint8_t Value = 0x74;  // 4 on 7

TEST_F(MovementPostingTest, WorkedExampleToTheByte) {
  std::vector<uint8_t> store = Bytes("STORE-3.DT1");
  Visit(Entry("ab", "cd") + "{F9}");

  // Record 47 (item 4, AB on line 2): units out 3 + 5; record 52 (CD, line 7): units in 1 + 5.
  std::vector<uint8_t> expected = store;
  expected[46 * 35 + 10] = 8;
  expected[51 * 35 + 8] = 6;
  EXPECT_EQ(Bytes("STORE-3.DT1"), expected);

  std::vector<uint8_t> log = Bytes("MOVEMENT.DT2");
  // An assertion that stops the test, because the next lines slice the first eight bytes of the
  // log.
  ASSERT_EQ(log, Records({Moved("CD", "AB")}));
  EXPECT_EQ(std::string(log.begin(), log.begin() + 4), "CDAB");
  // 1001 is 0x3E9, stored in four bytes with the lowest first.
  EXPECT_EQ(std::vector<uint8_t>(log.begin() + 4, log.begin() + 8), Hex("E9 03 00 00"));
  EXPECT_EQ(p().MovementCount, 1);

  // Clearing the quantity keeps a second F9 from quietly posting the same units again; it brings
  // up the zero question instead.
  EXPECT_EQ(Text(10, 21, 4), " 0  ") << "the quantity is 0 again";
  EXPECT_EQ(movement.quantity, 0);
  EXPECT_EQ(Row(20), FieldText("Movement Complete, Continue With Next Stock # (F3-)", 80));
  EXPECT_EQ(Row(21), FieldText("or any other Function Key Action as needed", 80));
  EXPECT_EQ(Attr(20, 1), Value);

  Call("", [&] { CloseOutMovementsShown(p()); });
  EXPECT_EQ(Bytes("ABMVMNT.DT2"), log);
  EXPECT_EQ(Bytes("CDMVMNT.DT2"), log);
  ASSERT_TRUE(FileExists(dir.File("MOVEMENT.DT2")));
  EXPECT_EQ(Bytes("MOVEMENT.DT2").size(), 0u);
  EXPECT_EQ(p().MovementCount, 0);
  for (DataFile* f : p().files.all()) EXPECT_TRUE(f->IsOpen()) << f->name();
  EXPECT_EQ(Bytes("STORE-3.DT1"), expected) << "the close-out leaves the figures alone";
}

TEST_F(MovementPostingTest, FromAndToTheSameStore) {
  // One store line takes both sides: units out 3 + 5 = 8, units in 0 + 5 = 5. The record is copied
  // once as FROM and once as TO, so it appears twice in the same file.
  Visit(Entry("ab", "ab") + "{F9}{F10}");
  StoreStockRecord ab = StoreLine(4, 2);
  EXPECT_EQ(ab.quantityOut, 8);
  EXPECT_EQ(ab.quantityIn, 5);
  EXPECT_EQ(Bytes("ABMVMNT.DT2"), Records({Moved("AB", "AB"), Moved("AB", "AB")}));
  EXPECT_TRUE(FileExists(dir.File("CDMVMNT.DT2")));
  EXPECT_EQ(Bytes("CDMVMNT.DT2").size(), 0u) << "every store with an abbreviation gets its file";
}

TEST_F(MovementPostingTest, LocationsThatMatchNoStoreRecord) {
  // EF stands on line 16, where no item has store records; record 61 belongs to item 5.
  fixture.Store(16, "EF", "EAST STORE").Item(5, "B200", "OTHER", "", "", 1, 2);
  struct Case {
    std::string from, to;
    int abOut, cdIn;                                  // rise of AB's units out and CD's units in
    std::vector<std::pair<std::string, int>> copies;  // records each file gains at F10
  };
  const Case cases[] = {
      {"a", "cd", 0, 5, {{"ABMVMNT.DT2", 0}, {"CDMVMNT.DT2", 1}}},
      {"ab", "zz", 5, 0, {{"ABMVMNT.DT2", 1}, {"CDMVMNT.DT2", 0}}},
      {"ef", "cd", 0, 5, {{"EFMVMNT.DT2", 1}, {"CDMVMNT.DT2", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from + " to " + c.to);
    Start();
    std::vector<uint8_t> item5 = StoreBytes(5, 1);
    StoreStockRecord ab = StoreLine(4, 2), cd = StoreLine(4, 7);
    std::vector<size_t> sizes;
    // The store files keep growing from case to case, so the sizes before the visit are the base:
    // each new copy adds 71 bytes.
    for (auto& [name, n] : c.copies) sizes.push_back(Bytes(name).size());

    Visit(Entry(c.from, c.to) + "{F9}");
    EXPECT_EQ(StoreLine(4, 2).quantityOut, ab.quantityOut + c.abOut);
    EXPECT_EQ(StoreLine(4, 7).quantityIn, cd.quantityIn + c.cdIn);
    EXPECT_EQ(StoreBytes(5, 1), item5);
    EXPECT_EQ(Bytes("MOVEMENT.DT2"), Records({Moved(UpperCase(c.to), UpperCase(c.from))}))
        << "logged all the same";

    Call("", [&] { CloseOutMovementsShown(p()); });
    for (size_t i = 0; i < c.copies.size(); ++i)
      EXPECT_EQ(Bytes(c.copies[i].first).size(), sizes[i] + 71u * c.copies[i].second) << c.copies[i].first;
  }
}

TEST_F(MovementPostingTest, ZeroQuantityIsQuestioned) {
  struct Case {
    std::string quantity, keys;
    std::vector<int16_t> logged;
  };
  // Space goes back to the quantity, and the 7 typed there is posted without another F9. Another
  // key accepts zero. In the last case the first F9 posts 5 and clears the quantity, so the second
  // F9 asks.
  const Case cases[] = {
      {"0", "{F9}{SPACE}7{ENTER}", {7}},
      {"0", "{F9}x", {0}},
      {"5", "{F9}{F9}{ENTER}", {5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quantity + c.keys);
    Start();
    // This visit stops at the question; the next one types the whole form again and answers it.
    if (c.quantity == "0") {
      Visit(Entry("ab", "cd", c.quantity) + "{F9}");
      EXPECT_EQ(Text(20, 5, 20), "Quantity set to Zero");
      EXPECT_EQ(Text(22, 5, 59), "Press Any Key To Continue     <SPACE BAR> To Enter Quantity");
      EXPECT_EQ(Bytes("MOVEMENT.DT2").size(), 0u) << "nothing posted while the question is up";
    }
    int beeps = terminal.beeps;
    Visit(Entry("ab", "cd", c.quantity) + c.keys);
    EXPECT_GE(terminal.beeps, beeps + 1);
    std::vector<uint8_t> log = Bytes("MOVEMENT.DT2");
    ASSERT_EQ(log.size(), 71u * c.logged.size());
    for (size_t i = 0; i < c.logged.size(); ++i)
      EXPECT_EQ(MovementRecord::decode(log.data() + 71 * i).quantity, c.logged[i]) << i;
    // Empties the log, so that the record count of the next case starts from nothing.
    Call("", [&] { CloseOutMovementsShown(p()); });
  }
}

TEST_F(MovementPostingTest, ZeroRetailPriceWarnsNamingTheStore) {
  struct Case {
    int line;
    std::string name;
  };
  for (const Case& c : {Case{2, "NORTH STORE"}, Case{7, "SOUTH STORE"}}) {
    SCOPED_TRACE(c.name);
    // The last call overwrites the case's store line with an empty one, leaving its retail price
    // at zero. Units in and out start at zero too, hence the 5 and 5 expected below.
    fixture.Line(4, 2, {.price = 10}).Line(4, 7, {.price = 11}).Line(4, c.line, {});
    Start();
    std::vector<uint8_t> store = Bytes("STORE-3.DT1");
    int beeps = terminal.beeps;
    Visit(Entry("ab", "cd") + "{F9}");
    EXPECT_EQ(terminal.beeps, beeps + 1);
    int n = static_cast<int>(c.name.size());
    ExpectSpots({
        {21, 5, "***  WARNING  ***   DATA ACCEPTED BUT WILL NOT PRINT ON REPORTS", Value},
        {22, 5, "Change ", Value},
        {22, 12, c.name, 0x1E},
        {22, 12 + n, " Retail Price To Greater Than $0.00", Value},
        {23, 1, "Press any Key to Go On", Value},
    });
    EXPECT_EQ(Bytes("STORE-3.DT1"), store) << "nothing written while the warning waits";
    Visit(Entry("ab", "cd") + "{F9}x");
    EXPECT_EQ(StoreLine(4, 2).quantityOut, 5) << "posted all the same";
    EXPECT_EQ(StoreLine(4, 7).quantityIn, 5);
    Call("", [&] { CloseOutMovementsShown(p()); });
  }
}

TEST_F(MovementPostingTest, SumsBeyondSixteenBitsPostNothing) {
  struct Case {
    int16_t abOut, cdIn;
    std::string quantity;
    std::vector<std::string> lines;  // rows 21 on; none: posted
  };
  // 32760 + 10 passes the upper limit, -32768 - 1 the lower one, and 32762 + 5 = 32767 just fits.
  // In the first case AB's own sum would fit, yet its figure must stay as it was: either both
  // stores are posted or neither.
  const Case cases[] = {
      {0, 32760, "10", {"Units In at SOUTH STORE (CD) would be 32770, above 32767"}},
      {-32768, 0, "-1", {"Units Out at NORTH STORE (AB) would be -32769, below -32768"}},
      {32767,
       32767,
       "1",
       {"Units Out at NORTH STORE (AB) would be 32768, above 32767",
        "Units In at SOUTH STORE (CD) would be 32768, above 32767"}},
      {0, 32762, "5", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quantity);
    fixture.Line(4, 2, {.price = 10, .out = c.abOut}).Line(4, 7, {.price = 11, .in = c.cdIn});
    Start();
    std::vector<uint8_t> store = Bytes("STORE-3.DT1");
    Visit(Entry("ab", "cd", c.quantity) + "{F9}");
    if (c.lines.empty()) {
      EXPECT_EQ(StoreLine(4, 7).quantityIn, 32767);
      EXPECT_EQ(p().MovementCount, 1);
    } else {
      EXPECT_EQ(Text(20, 5, 51), "***  MOVEMENT NOT POSTED  ***   NOTHING WAS CHANGED");
      for (size_t i = 0; i < c.lines.size(); ++i)
        EXPECT_EQ(Text(21 + static_cast<int>(i), 5, static_cast<int>(c.lines[i].size())), c.lines[i])
            << Screen();
      // The name starts after " at ": for "Units In at SOUTH STORE" that is offset 8 + 4, screen
      // column 17.
      EXPECT_EQ(Attr(21, 5 + static_cast<int>(c.lines[0].find(" at ")) + 4), 0x1E)
          << "the store name stands out";
      EXPECT_EQ(Text(23, 1, 22), "Press any Key to Go On");
      EXPECT_EQ(Bytes("STORE-3.DT1"), store);
      EXPECT_EQ(Bytes("MOVEMENT.DT2").size(), 0u);
      EXPECT_EQ(p().MovementCount, 0);
      Visit(Entry("ab", "cd", c.quantity) + "{F9}x");
      EXPECT_EQ(Row(20), FieldText("MAKE FUNCTION KEY CHOICE", 80));
      EXPECT_EQ(movement.quantity, std::stoi(c.quantity)) << "the quantity stays for F5";
    }
    Call("", [&] { CloseOutMovementsShown(p()); });
  }
}

TEST_F(MovementPostingTest, DateStoredByItsFirstEightCharacters) {
  // The date field holds eight characters, so "march 15th 2026" is cut after "march 15"; the text
  // is not turned into a date.
  Visit(Entry("ab", "cd") + "{F4}march 15th 2026{ENTER}{F9}");
  EXPECT_EQ(fixture.Get<MovementRecord>("MOVEMENT.DT2", 1).invoiceDate, "march 15");
}

}  // namespace
