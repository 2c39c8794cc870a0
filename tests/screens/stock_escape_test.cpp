// Esc at the stock screens' typed questions: it takes the question's way out, and never
// saves, deletes or starts a new record.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "st/screens.h"
#include "st/stock_changes.h"
#include "st/store_location_editor.h"
#include "stock_fixture.h"

namespace {

// Calls the screen functions directly and compares the whole data directory before and after, so a
// write to any file in it shows.
class StockEscapeTest : public StockTest {
 protected:
  // The total of the one line with figures already agrees with them, 10 + 0 - 0 = 10, so computing
  // it again for the display leaves the record equal.
  void SetUp() override {
    fixture.Store(1, "NO", "STORE ONE", "JANUARY")
        .Store(2, "SO", "STORE TWO")
        .Item(1, "A100", "WIDGET", "AB", "XYZ", 3.25)
        .Line(1, 1, {.price = 2.5f, .begin = 10, .total = 10})
        .Item(2, "B4");
  }
  // Keyed by file name, so a file added or removed makes a difference as well as a changed byte.
  std::map<std::string, std::vector<uint8_t>> AllFiles() const {
    std::map<std::string, std::vector<uint8_t>> all;
    for (const auto& f : std::filesystem::directory_iterator(dir.path()))
      all[f.path().filename().string()] = Bytes(f.path().filename().string());
    return all;
  }
};

TEST_F(StockEscapeTest, EscTakesTheWayOutAndWritesNothing) {
  Start();
  const StoreStockRecord line1 = fixture.Get<StoreStockRecord>("STORE-3.DT1", 1);
  using Run = std::function<std::optional<ScreenId>()>;
  const Run inquiry = [&] { return StockInquiry(p(), stockState); };
  const Run newNumber = [&] {
    // Names the screen that Esc has to return to; the cases for a new number expect this one back.
    stockState.NewStockStartScreen = ScreenId::StockInquiry;
    return NewStockNumber(p(), stockState);
  };
  const Run remove = [&] {
    DeleteStockNumber(p());
    return std::nullopt;
  };
  const Run locations = [&] {
    StoreLocationEditor(p());
    return std::nullopt;
  };
  const Run figures = [&] {
    // The slot is filled by hand because the editor is entered without the stock screen. The
    // comparison after the call is reached only if the editor returns.
    stockState.ItemStoreLines[1] = line1;
    StoreFigureEditor(p(), stockState);
    EXPECT_EQ(stockState.ItemStoreLines[1], line1) << "the figure stays as it was";
    return std::nullopt;
  };
  struct Case {
    const char* what;
    const Run& run;
    std::string keys;
    std::optional<ScreenId> next;  // nothing: the function returns no screen
  };
  // Most cases type something first, to show that Esc drops it. In the location cases a name is
  // either abandoned in the field or already entered when Esc comes at the keys, and neither may
  // reach the file.
  const Case cases[] = {
      {"inquiry: the stock number", inquiry, "a1{ESC}", ScreenId::MainMenu},
      {"inquiry: the not-found screen", inquiry, "zz{ENTER}{ESC}", ScreenId::MainMenu},
      {"new number: the stock number", newNumber, "c9{ESC}", ScreenId::StockInquiry},
      {"new number: <M> For MENU", newNumber, "a100{ENTER}x{ESC}", ScreenId::StockInquiry},
      {"delete: the stock number", remove, "B4{ESC}", std::nullopt},
      {"locations: the line (0 would add one)", locations, "{ESC}", std::nullopt},
      {"locations: a field, then F9", locations, "1{ENTER}{F1}NEW NAME{ESC}{F9}", std::nullopt},
      {"locations: the keys", locations, "1{ENTER}{F1}NEW NAME{ENTER}{ESC}", std::nullopt},
      {"figures: the line", figures, "{ESC}", std::nullopt},
      {"figures: a line above 15", figures, "20{ENTER}{ESC}", std::nullopt},
      {"figures: a figure, then F10", figures, "1{ENTER}{F3}99{ESC}{F10}", std::nullopt},
      {"figures: the keys", figures, "1{ENTER}{ESC}", std::nullopt},
  };
  // Taken once, after Start; all cases are held against this same state.
  const auto before = AllFiles();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Keys left over from one case would otherwise answer the questions of the next.
    terminal.keys.clear();
    // Call also comes back when the keys run out at an open question; the flag tells that from a
    // real return.
    bool returned = false;
    std::optional<ScreenId> next;
    Call(c.keys, [&] {
      next = c.run();
      returned = true;
    });
    EXPECT_TRUE(returned) << Screen();
    EXPECT_EQ(next, c.next);
    // What was committed reaches the data files; the journal goes.
    p().journal.Checkpoint();
    EXPECT_EQ(AllFiles(), before);
  }
}

TEST_F(StockEscapeTest, AnEscapedFigureIsShownAgain) {
  Start();
  stockState.ItemStoreLines[1] = fixture.Get<StoreStockRecord>("STORE-3.DT1", 1);
  // The keys end right after Esc, with the editor still on the line, so the screen shows whether
  // the 10 was drawn over the abandoned 99.
  Call("1{ENTER}{F3}99{ESC}", [&] { StoreFigureEditor(p(), stockState); });
  EXPECT_EQ(Text(8, 31, 4), " 10 ");
}

}  // namespace
