/*
 * Checks the stock search from the keys typed to the text left on the screen. The tests put index
 * entries on file before the program starts, then run StockSearch on a string of keys and read
 * rows, colours and beeps back. A segment search stops for good at eighty matches with a warning,
 * while a category listing pauses there and goes on to another screen. Both end at the same two
 * choice lines, which decide the next screen.
 */
#include <gtest/gtest.h>

#include "st/screens.h"
#include "support/harness.h"

namespace {

class StockSearchTest : public ScreenTest {
 protected:
  // Index entries 1, 2, ... in this order (the search lists them as the index has them).
  void Index(const std::vector<std::string>& numbers, const std::string& category = "  ") {
    for (size_t i = 0; i < numbers.size(); ++i)
      fixture.IndexEntry(static_cast<int>(i + 1), numbers[i], static_cast<int16_t>(i + 1), category);
  }
  // prefix + "001", prefix + "002", ... up to 999
  static std::vector<std::string> Numbered(const std::string& prefix, int count) {
    // Padding to three digits keeps the numbers in order when compared as text, which the
    // eighty-match test relies on. With a fourth digit, 3 - size would wrap round and the string
    // could not be built.
    std::vector<std::string> v;
    for (int i = 1; i <= count; ++i) {
      std::string digits = std::to_string(i);
      v.push_back(prefix + std::string(3 - digits.size(), '0') + digits);
    }
    return v;
  }
  // Exit is only the starting value: it comes back when the keys run out while the search still
  // waits.
  ScreenId Search(const std::string& keys) {
    ScreenId next = ScreenId::Exit;
    Call(keys, [&] { next = StockSearch(p()); });
    return next;
  }
  bool ShowsAnywhere(const std::string& text) const { return Screen().find(text) != std::string::npos; }
  // An empty result leaves the whole screen blank but for the choices on rows 22 and 23; the
  // warning row, 24, is checked as well.
  void ExpectOnlyChoiceLines(const std::string& what) {
    for (int r = 1; r <= 24; ++r) {
      if (r == 22 || r == 23) continue;
      EXPECT_EQ(Row(r), std::string(80, ' ')) << what << " row " << r << "\n" << Screen();
    }
    EXPECT_EQ(Row(22), FieldText("ENTER <F> FOR FULL LENGTH STOCK # SEARCH", 80)) << what;
    EXPECT_EQ(Row(23), FieldText("ENTER <T> TO TRY ANOTHER SEGMENT SEARCH", 80)) << what;
  }
};

const std::string Warning = "***WARNING, SEARCH SEGMENT TOO GENERAL, ALL MATCHES NOT DISPLAYED";

TEST_F(StockSearchTest, AsksForTheSegmentOnItsOwnScreen) {
  Start();
  Search("");
  EXPECT_EQ(Row(3), FieldText("  Enter most significant 2-5 didgits of stock #", 80));
  EXPECT_EQ(Row(7), FieldText("              Or", 80));
  EXPECT_EQ(Row(13), FieldText("  For List of Stock Numbers by Catagory Code Enter <CC>", 80));
  EXPECT_EQ(Text(17, 15, 2), "? ");
  EXPECT_EQ(Attr(3, 3), 0x1F);
}

TEST_F(StockSearchTest, ListsEveryNumberHoldingTheSegmentInIndexOrder) {
  struct Case {
    std::string typed;
    std::vector<std::string> listed;
  };
  // The segment may stand anywhere in the number and in either case: 12 is found at the front of
  // 12-A, inside A120 and at the end of X-912.
  const Case cases[] = {
      {"12", {"12-A", "A120", "X-912"}},
      {"0", {"0", "A120", "B100"}},
      {"x-9", {"X-912"}},
      {"B100", {"B100"}},
      {"ZZ", {}},
  };
  Index({"0", "12-A", "A120", "B100", "X-912"});
  Start();
  for (const Case& c : cases) {
    Search(c.typed + "{ENTER}");
    for (size_t i = 0; i < c.listed.size(); ++i)
      EXPECT_EQ(Row(static_cast<int>(i) + 1), FieldText(FieldText(c.listed[i], 14), 80)) << c.typed;
    if (c.listed.empty()) ExpectOnlyChoiceLines(c.typed);
    EXPECT_EQ(Row(static_cast<int>(c.listed.size()) + 1), std::string(80, ' ')) << c.typed;
    EXPECT_EQ(terminal.beeps, 0) << c.typed;
  }
}

TEST_F(StockSearchTest, FourColumnsOfTwentyAndTheEightiethEndsTheSearch) {
  // AX001..AX079, BX080, CY081..CY100: every one of them holds a 0.
  std::vector<std::string> numbers;
  for (const std::string& n : Numbered("", 100))
    numbers.push_back((n <= "079" ? "AX" : n == "080" ? "BX" : "CY") + n);
  Index(numbers);
  Start();
  struct Case {
    std::string typed;
    int row, column;  // of the last match shown
    std::string last;
    bool warned;
  };
  // Match n goes to row (n - 1) % 20 + 1 and column (n - 1) / 20 * 20 + 1, so the 79th is at 19,
  // 61. A finds 79 and no warning comes. X finds exactly 80 and is warned all the same, although
  // nothing more would match. An empty segment matches every number.
  const Case cases[] = {
      {"A", 19, 61, "AX079", false},
      {"X", 20, 61, "BX080", true},
      {"0", 20, 61, "BX080", true},
      {"", 20, 61, "BX080", true},
  };
  for (const Case& c : cases) {
    // The terminal's count runs on from case to case, so only the difference belongs to this
    // search.
    int beeps = terminal.beeps;
    Search(c.typed + "{ENTER}");
    EXPECT_EQ(Text(1, 1, 20), FieldText("AX001", 20)) << c.typed;
    EXPECT_EQ(Text(20, 1, 20), FieldText("AX020", 20)) << c.typed;
    EXPECT_EQ(Text(1, 21, 20), FieldText("AX021", 20)) << c.typed;
    EXPECT_EQ(Text(c.row, c.column, 20), FieldText(c.last, 20)) << c.typed;
    EXPECT_FALSE(ShowsAnywhere("CY081")) << c.typed;
    EXPECT_EQ(Row(24), FieldText(c.warned ? Warning : "", 80)) << c.typed;
    EXPECT_EQ(terminal.beeps - beeps, c.warned ? 1 : 0) << c.typed;
    EXPECT_EQ(Text(22, 1, 40), "ENTER <F> FOR FULL LENGTH STOCK # SEARCH") << c.typed;
    EXPECT_EQ(Text(23, 1, 39), "ENTER <T> TO TRY ANOTHER SEGMENT SEARCH") << c.typed;
  }
}

TEST_F(StockSearchTest, CategoryListingShowsOnlyTheOneLetterCodeEightyAScreen) {
  // 81 of category A; a two-letter code and another letter in between are not listed.
  std::vector<std::string> numbers = Numbered("K", 81);
  Index(numbers, "A");
  fixture.IndexEntry(82, "K-AB", 82, "AB").IndexEntry(83, "K-B", 83, "B").IndexEntry(84, "K-A", 84, "A");
  // With K040 replaced, 80 of the numbered entries are left in category A, so K081 fills the last
  // place and K-A has to wait for the next screen.
  fixture.IndexEntry(40, "K-AB-40", 40, "AB");  // in place of K040
  Start();

  Search("cc{ENTER}");
  EXPECT_EQ(Text(12, 3, 43), "Enter Single Letter Code From List at Right");

  Search("cc{ENTER}a");
  EXPECT_EQ(Text(1, 1, 14), FieldText("K001", 14));
  EXPECT_EQ(Text(19, 21, 14), FieldText("K039", 14));
  EXPECT_EQ(Text(20, 21, 14), FieldText("K041", 14)) << "the AB entry is skipped";
  EXPECT_EQ(Text(20, 61, 14), FieldText("K081", 14)) << "the 80th match";
  EXPECT_EQ(Row(24), FieldText("*** <ENTER> For More ***? ", 80));
  EXPECT_EQ(Attr(1, 1), 0x71) << "the listing keeps the panel's colour";

  Search("cc{ENTER}a{ENTER}");
  EXPECT_EQ(Row(1), FieldText("K-A", 80));
  EXPECT_EQ(Row(2), std::string(80, ' '));
  EXPECT_EQ(Text(22, 1, 40), "ENTER <F> FOR FULL LENGTH STOCK # SEARCH");
  EXPECT_EQ(terminal.beeps, 0);

  Search("CC{ENTER}b");
  EXPECT_EQ(Row(1), FieldText("K-B", 80));
  // None of these is the code of an entry, so nothing is listed and the choices come at once.
  for (const char* key : {"{F1}", "{ENTER}", "z"}) {
    Search(std::string("cc{ENTER}") + key);
    ExpectOnlyChoiceLines(key);
  }
}

// The pause comes with the 80th match, before it is known whether another follows, so the next
// screen may list nothing.
TEST_F(StockSearchTest, ExactlyEightyOfACategoryEndWithAnEmptyScreen) {
  Index(Numbered("K", 80), "A");
  Start();
  Search("cc{ENTER}a");
  EXPECT_EQ(Text(20, 61, 14), FieldText("K080", 14));
  EXPECT_EQ(Row(24), FieldText("*** <ENTER> For More ***? ", 80));
  Search("cc{ENTER}a{ENTER}");
  ExpectOnlyChoiceLines("after 80");
}

TEST_F(StockSearchTest, FGoesToTheInquiryTAsksAgainOtherKeysRepeatTheChoice) {
  struct Case {
    std::string keys;
    ScreenId next;
  };
  const Case cases[] = {
      {"f", ScreenId::StockInquiry},
      {"F", ScreenId::StockInquiry},
      {"t", ScreenId::StockSearch},
      {"T", ScreenId::StockSearch},
      {"x{ENTER}{F1}{F6}f", ScreenId::StockInquiry},
  };
  Start();
  for (const Case& c : cases) {
    EXPECT_EQ(Search("zz{ENTER}" + c.keys), c.next) << c.keys;
    // No key may be left over: each wrong key and the ENTER after it must have been read by the
    // choice itself.
    EXPECT_TRUE(terminal.keys.empty()) << c.keys;
  }
  for (const char* keys : {"zz{ENTER}x", "zz{ENTER}{F1}{ENTER}"}) {
    EXPECT_EQ(Search(keys), ScreenId::Exit) << keys << ": still waiting";
    ExpectOnlyChoiceLines(keys);
  }
}

}  // namespace
