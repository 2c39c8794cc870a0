// The line editor under any key stream: control bytes, long lines, bytes that are not
// UTF-8 or code page 437 text, extended and function keys. It never leaves the screen,
// never keeps more than its longest line, and numeric questions only ever give values
// of their range.
#include <cmath>
#include <cstdint>
#include <string>

#include "core/console.h"
#include "core/cp437.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  ScriptedTerminal terminal;
  terminal.keys = KeysFromBytes(data + 2, size - 2);
  Console con(terminal);
  con.Color(data[0] & 15, (data[0] >> 4) & 7);
  con.Locate(1 + data[1] % 25, 1 + (data[1] / 25) % 80);
  try {
    for (;;) {
      std::string text = con.PromptInput("Enter Stock #");
      Expect(text.size() <= Console::MaxInputLength);
      int16_t whole = 0;
      con.PromptInput("Enter Quantity", whole);
      int32_t invoice = 0;
      con.PromptInput("Enter Invoice #", invoice);
      double cost = 0;
      con.PromptInput("", cost, {.stayOnLine = true});
      Expect(std::isfinite(cost));
      Expect(con.CursorRow() >= 1 && con.CursorRow() <= 25);
      Expect(con.CursorColumn() >= 1 && con.CursorColumn() <= 80);
    }
  } catch (const ScriptExhausted&) {
  }
  Expect(!terminal.cursorLeftScreen);
  // Whatever was typed, every byte on the screen has a glyph, and a glyph's byte is
  // the byte again.
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      uint8_t b = con.CharAt(r, c);
      if (b >= 128) Expect(UnicodeToCp437(Cp437ToUnicode(b)) == b);
    }
  return 0;
}
