// Going between the main menu, the inquiry, the stock screen and the new-item screens
// any number of times must leave the stack where it was: each screen hands over to the
// dispatcher instead of calling the next one.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/dispatcher.h"
#include "app/startup.h"
#include "model/data_files.h"
#include "st/screens.h"
#include "support/harness.h"

namespace {

// Notes the stack frame of every key read, keyed by the screen it was read on (told by
// a text only that screen shows) and the cursor position, which tells the screen's own
// key wait from the line inputs it asks.
class DepthTerminal : public ScriptedTerminal {
 public:
  void Present(const ScreenCells& cells, int row, int column) override {
    ScriptedTerminal::Present(cells, row, column);
    auto text = [&](int r, int c, const char* s) {
      for (int i = 0; s[i]; ++i)
        if (cells[r - 1][c - 1 + i].ch != static_cast<uint8_t>(s[i])) return false;
      return true;
    };
    std::string name = text(24, 20, "<Space Bar>") && !text(16, 62, "F8") ? "new item screen"
                       : text(24, 20, "<Space Bar>")                      ? "stock screen"
                       : text(15, 25, "STOCK NUMBER NOT")                 ? "not found"
                       : text(4, 12, "Stock Inquiry")                     ? "main menu"
                       : text(10, 7, "For More New Stock")                ? "more new numbers"
                                                                          : "";
    screen = name.empty() ? name : name + " at " + std::to_string(row) + "," + std::to_string(column);
  }
  std::string ReadKey() override {
    if (!screen.empty()) frames[screen].insert(__builtin_frame_address(0));
    ++reads[screen];
    return ScriptedTerminal::ReadKey();
  }
  std::string screen;
  std::map<std::string, std::set<void*>> frames;
  std::map<std::string, long> reads;
};

TEST(StockHandOver, ThousandsOfHandOversLeaveTheStackWhereItWas) {
  TempDir dir;
  Fixture(dir.path())
      .Store(1, "NO", "STORE ONE")
      .Item(1, "A100", "WIDGET")
      .Line(1, 1, {.price = 1, .begin = 3});
  DepthTerminal terminal;
  FixedPlatform platform;
  Console con(terminal);
  Printer printer(dir.File("PRINTER.TXT"));
  Program p(con, printer, platform, dir.path());
  OpenDataFiles(p);
  LoadTables(p);

  const int rounds = 1000;
  std::string keys;
  for (int i = 0; i < rounds; ++i) {
    keys += "{F1}a100{ENTER}";           // main menu F1 to the stock screen
    keys += "{F8}a100{ENTER}";           // F8: the next inquiry, the same item
    keys += "{F2}x{ENTER}{F8} ";         // a change, F8 and save: the next inquiry
    keys += "zz{ENTER}{F1}A100{ENTER}";  // not found, F1: ask again
    keys += "{F10}";                     // F10 to the main menu
  }
  keys += "{F2}N{ENTER}d{ENTER}{ENTER}{ENTER}0{ENTER}0{ENTER}{F9}";
  for (int i = 0; i < rounds; ++i) keys += "{F1}A100{ENTER}m{ENTER}";  // More, a number in use, M
  terminal.Type(keys);
  try {
    RunScreens(p, ScreenId::MainMenu);
  } catch (const ScriptExhausted&) {
  }
  EXPECT_TRUE(terminal.keys.empty());
  // The key waits of the screens themselves.
  EXPECT_EQ(terminal.reads["stock screen at 24,45"], 4L * rounds);
  EXPECT_EQ(terminal.reads["not found at 24,14"], rounds);
  EXPECT_EQ(terminal.reads["main menu at 18,1"], rounds + 1);
  EXPECT_EQ(terminal.reads["new item screen at 24,45"], 1);
  EXPECT_EQ(terminal.reads["more new numbers at 11,1"], rounds + 1);
  for (const auto& [screen, frames] : terminal.frames)
    EXPECT_EQ(frames.size(), 1u) << screen << " was read at " << frames.size() << " stack depths";
  EXPECT_EQ(p.StockIndex.size(), 3u) << "the index holds A100 and N, nothing piled up";
}

}  // namespace
