#include "core/cp437.h"

#include <gtest/gtest.h>

namespace {

// What a typed character becomes is read off the same table the screen is drawn from,
// so every byte of the upper half must come back as itself.
TEST(Cp437, TypedCharacterOfEveryUpperByteIsThatByte) {
  for (int b = 0x80; b <= 0xFF; ++b) {
    std::optional<uint8_t> back = UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(b)));
    ASSERT_TRUE(back.has_value()) << "byte " << b;
    EXPECT_EQ(*back, b) << "byte " << b;
  }
}

TEST(Cp437, Glyphs) {
  struct Case {
    uint8_t byte;
    char32_t glyph;
    char ascii;
  };
  const Case cases[] = {
      {0, U' ', ' '},       // an unwritten cell of a blank record
      {1, U'\u263A', '@'},  // the pictures, not control characters
      {65, U'A', 'A'},       {127, U'\u2302', '^'}, {130, U'\u00E9', 'e'},
      {186, U'\u2551', '|'},  // the menu's frames
      {187, U'\u2557', '+'}, {188, U'\u255D', '+'}, {200, U'\u255A', '+'},
      {201, U'\u2554', '+'}, {205, U'\u2550', '-'}, {219, U'\u2588', '#'},
      {225, U'\u00DF', 'B'}, {255, U'\u00A0', ' '},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.glyph) << "byte " << int(c.byte);
    EXPECT_EQ(Cp437ToAscii(c.byte), c.ascii) << "byte " << int(c.byte);
  }
}

TEST(Cp437, CharactersWithoutAByte) {
  // Controls and pictures are not typed; the euro sign is not in the set.
  for (char32_t ch : {U'\0', U'\t', U'\u263A', U'\u20AC', U'\u00A4'})
    EXPECT_FALSE(UnicodeToCp437(ch).has_value()) << "U+" << std::hex << uint32_t(ch);
  EXPECT_EQ(UnicodeToCp437(U'~'), '~');
}

}  // namespace
