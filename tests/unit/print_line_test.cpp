// A line built in memory must print exactly what its items print one by one, on the
// printer and on the screen, including the lines where the items wrap or tab back.
#include "core/print_line.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/printer.h"
#include "support/harness.h"

namespace {

// One layout, written once for both kinds of target as the reports write theirs.
struct Layout {
  const char* name;
  bool fits;  // whether the in-memory line can stand for the items
  std::function<void(PrintLine&)> onLine;
  std::function<void(PrintTarget&)> onTarget;
};

#define LAYOUT(name, fits, items)                                              \
  Layout {                                                                     \
    name, fits, [](PrintLine& out) { items; }, [](PrintTarget& out) { items; } \
  }

const std::string Nul("AB\0\0CD", 6);

const Layout Layouts[] = {
    LAYOUT("an item line", true,
           out.Field("12345-A", 9).Tab(11).Field(Nul, 20).Tab(33).Number(long{-12}).Tab(39).Number(long{0});
           out.Tab(60).Text("_____").Tab(72).Using(tmpl::Money, 1234.5).LineEnd()),
    LAYOUT("a tab to the column it is at", true, out.Text("abc").Tab(4).Text("d").LineEnd()),
    LAYOUT("up to column 79, no line end", true, out.Tab(70).Text("123456789").Spaces(0)),
    LAYOUT("floats and spaces", true, out.Number(0.5f).Spaces(3).Number(-1234567.0f).LineEnd()),
    LAYOUT("a number wider than its field", true, out.Tab(64).Using(tmpl::Money5, 1e9).Text("|").LineEnd()),
    LAYOUT("a number that runs past the next tab", false,
           out.Tab(33).Number(long{-32768}).Tab(39).Number(long{7}).LineEnd()),
    LAYOUT("a text that reaches column 80", false, out.Tab(71).Text("1234567890").LineEnd()),
    LAYOUT("a text that wraps", false, out.Text(std::string(85, 'w')).LineEnd()),
    LAYOUT("a tab past column 80", false, out.Text("a").Tab(81).Text("b").LineEnd()),
    LAYOUT("a number ending at column 80", false, out.Tab(73).Using(tmpl::Money5, 12.0).LineEnd()),
    LAYOUT("spaces to column 80", false, out.Tab(75).Spaces(6).Text("x").LineEnd()),
    LAYOUT("two line ends", false, out.Text("one").LineEnd().LineEnd()),
    LAYOUT("items after the line end", false, out.Text("one").LineEnd().Tab(5).Text("two").LineEnd()),
};

#undef LAYOUT

void Lay(const Layout& l, PrintLine& out) { l.onLine(out); }
void Lay(const Layout& l, PrintTarget& out) { l.onTarget(out); }

std::string PrintedBy(const std::function<void(Printer&)>& print) {
  TempDir dir;
  {
    Printer prn(dir.File("PRINTER.TXT"));
    print(prn);
  }
  auto b = ReadFileBytes(dir.File("PRINTER.TXT"));
  return std::string(b.begin(), b.end());
}

TEST(PrintLine, PrintsWhatTheItemsPrint) {
  for (const Layout& l : Layouts) {
    PrintLine line;
    l.onLine(line);
    EXPECT_EQ(line.Fits(), l.fits) << l.name;
    // After a line already begun on the target as well: then the items go one by one.
    for (const char* before : {"", "xy"}) {
      const std::string itemByItem = PrintedBy([&](Printer& prn) {
        prn.Text(before);
        l.onTarget(prn);
        prn.Text("|").LineEnd();
      });
      const std::string inOne = PrintedBy([&](Printer& prn) {
        prn.Text(before);
        PrintLineOf(prn, [&](auto& out) { Lay(l, out); });
        prn.Text("|").LineEnd();
      });
      EXPECT_EQ(inOne, itemByItem) << l.name << " after \"" << before << "\"";
    }
  }
}

TEST(PrintLine, ShowsOnTheScreenWhatTheItemsShow) {
  for (const Layout& l : Layouts) {
    ScriptedTerminal t1, t2;
    Console itemByItem(t1), inOne(t2);
    for (Console* con : {&itemByItem, &inOne}) {
      con->Color(14, 1);
      con->Cls();
      con->At(24, 1);
    }
    l.onTarget(itemByItem);
    PrintLineOf(inOne, [&](auto& out) { Lay(l, out); });
    for (int row = 1; row <= ScreenRows; ++row)
      EXPECT_EQ(inOne.RowText(row), itemByItem.RowText(row)) << l.name;
    EXPECT_EQ(inOne.Column(), itemByItem.Column()) << l.name;
  }
}

// A field of any width with one NUL anywhere is found so, and one without (bytes with
// the high bit set and bytes of one around it included) is not.
TEST(PrintLine, FindsANulAnywhereInAField) {
  for (size_t width = 0; width <= 35; ++width) {
    std::string field;
    for (size_t k = 0; k < width; ++k)
      field += static_cast<char>(k % 3 == 0 ? 0x81 : k % 3 == 1 ? 0x01 : 'A');
    EXPECT_FALSE(HasNul(field.data(), width)) << "width " << width;
    for (size_t at = 0; at < width; ++at) {
      std::string withNul = field;
      withNul[at] = '\0';
      EXPECT_TRUE(HasNul(withNul.data(), width)) << "width " << width << ", NUL at " << at;
    }
  }
}

}  // namespace
