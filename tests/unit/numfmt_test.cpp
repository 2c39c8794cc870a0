/*
 * Pins the number formatters, the number parser and the rounding to exact results. Tables of input
 * and expected output cover templates, free format and parsing, with values that are too wide,
 * round to zero or are not finite. The four-digit layout and RoundHalfEven are also swept over
 * many values and compared with snprintf and nearbyint. The tests share no state, so their order
 * does not matter.
 */
#include "core/numfmt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

TEST(NumFmt, Templates) {
  struct Case {
    std::string_view tmpl;
    double value;
    std::string shown;
  };
  // A value too wide for the places before the point is shown in full after a % sign, and a minus
  // sign takes up a place: -999 fills #### but -1000 needs five. The width is judged after
  // rounding, so 99999.996 becomes 100000.00 and overflows while 99999.994 still fits.
  const Case cases[] = {
      {"$####.##", 0, "$   0.00"},
      {"$####.##", 12.5, "$  12.50"},
      {"$####.##", 1234.567, "$1234.57"},
      {"$####.##", 12345, "$%12345.00"},
      {"$####.##", -5, "$  -5.00"},
      {"$####.##", 0.001, "$   0.00"},
      {"$####.##", 3.456f, "$   3.46"},
      {"$####.##", 2.5f, "$   2.50"},
      {"####.##", 0.5, "   0.50"},
      {"##.###", 12.3456, "12.346"},
      {"####", 7, "   7"},
      {"####", 2.5, "   3"},  // a true half goes away from zero
      {"####", -2.5, "  -3"},
      {"####", -999, "-999"},
      {"####", -1000, "%-1000"},
      {"#####", 32767, "32767"},
      {"$#####.##", 99999.994, "$99999.99"},
      {"$#####.##", 99999.996, "$%100000.00"},
      {"####.##", -0.5, "  -0.50"},
      {"####.##", -0.001, "   0.00"},  // rounds to zero: no minus sign
      // A damaged record's NaN or infinity: a refusal as wide as the field.
      {"$####.##", std::nan(""), "$    BAD"},
      {"$#####.##", -HUGE_VAL, "$     BAD"},
      {"####", HUGE_VAL, " BAD"},
      {"##.###", std::nan(""), "   BAD"},
      {"####.##", std::numeric_limits<float>::infinity(), "    BAD"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatWithTemplate(c.tmpl, c.value), c.shown) << c.tmpl << " with " << c.value;
}

TEST(NumFmt, StringField) {
  // The field is 13 wide, as both backslashes count along with the spaces between them. Shorter
  // text is padded on the right and longer text is cut.
  EXPECT_EQ(FormatStringField("\\           \\", "JANUARY 26"), "JANUARY 26   ");
  EXPECT_EQ(FormatStringField("\\           \\", "ABCDEFGHIJKLMNOP"), "ABCDEFGHIJKLM");
}

TEST(NumFmt, FreeFormat) {
  struct IntCase {
    long value;
    std::string shown;
  };
  for (const IntCase& c : {IntCase{5, " 5"}, {0, " 0"}, {-12345, "-12345"}, {32767, " 32767"}})
    EXPECT_EQ(FreeFormat(c.value), c.shown) << c.value;

  struct RealCase {
    float value;
    std::string shown;
  };
  // Seven significant digits are kept, so 1234567 prints plainly and 12345678 turns to an
  // exponent. Negative infinity shows BAD without a minus sign.
  const RealCase reals[] = {
      {0.5f, " .5"},
      {7.5f, " 7.5"},
      {-0.25f, "-.25"},
      {10.0f, " 10"},
      {0.0f, " 0"},
      {1.0f / 3.0f, " .3333333"},
      {1234567.0f, " 1234567"},
      {12345678.0f, " 1.234568E+07"},
      {6.25f, " 6.25"},
      {100.5f, " 100.5"},
      {std::numeric_limits<float>::quiet_NaN(), " BAD"},
      {-std::numeric_limits<float>::infinity(), " BAD"},
  };
  for (const RealCase& c : reals) EXPECT_EQ(FreeFormat(c.value), c.shown) << c.value;
}

TEST(NumFmt, ParseNumber) {
  struct Case {
    std::string line;
    std::optional<double> value;
  };
  // A blank line counts as zero, not as a refusal. D is taken as an exponent letter like E. The
  // whole line must be a number, so 12a is refused, as is 1e999, which a double cannot hold.
  const Case cases[] = {
      {"", 0.0},
      {"   ", 0.0},
      {"12", 12.0},
      {" -3.5 ", -3.5},
      {"+4", 4.0},
      {".5", 0.5},
      {"5.", 5.0},
      {"1e3", 1000.0},
      {"2.5E-1", 0.25},
      {"1D2", 100.0},
      {"abc", std::nullopt},
      {"12a", std::nullopt},
      {".", std::nullopt},
      {"-", std::nullopt},
      {"1e", std::nullopt},
      {"1 2", std::nullopt},
      {"1,000", std::nullopt},
      {"1e999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseNumber(c.line), c.value) << "'" << c.line << "'";
}

// Every whole part a money field lays out in four places, against the C library's
// right-aligned digits.
TEST(NumFmt, FourDigitsAsTheLibraryPadsThem) {
  for (unsigned n = 0; n < 10000; ++n) {
    char want[8];
    std::snprintf(want, sizeof want, "%4u", n);
    char got[4];
    numfmt_detail::FourDigitsInto(got, n);
    // got has no room for a terminator, so both sides are compared by length.
    ASSERT_EQ(std::string(got, 4), std::string(want, 4)) << n;
    ASSERT_EQ(std::string(numfmt_detail::FourDigits[n].data(), 4), std::string(want, 4)) << n;
  }
}

TEST(NumFmt, RoundHalfEven) {
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(3.5), 4);
  EXPECT_EQ(RoundHalfEven(-2.5), -2);
  EXPECT_EQ(RoundHalfEven(2.51), 3);
  // The library's rounding, bit for bit, where the arithmetic could go astray: halves and
  // their neighbours at every magnitude up to where doubles hold no fraction, that edge,
  // zeros of either sign, the smallest values, the infinities and not a number.
  std::vector<double> values = {0.0,
                                -0.0,
                                0.49999999999999994,
                                -0.49999999999999994,
                                4.9406564584124654e-324,
                                -4.9406564584124654e-324,
                                4503599627370495.5,
                                -4503599627370495.5,
                                4503599627370496.0,
                                4503599627370497.0,
                                9007199254740993.0,
                                1e300,
                                -1e300,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};
  // Powers of three are odd, so the halves go both ways: 3.5 rounds up to 4 and 2.5 down to 2.
  for (double whole = 1; whole < 4503599627370496.0; whole *= 3)
    for (double v : {whole, whole + 0.5, whole - 0.5, std::nextafter(whole + 0.5, 0.0),
                     std::nextafter(whole + 0.5, 1e300), whole + 0.25, whole + 0.75})
      values.insert(values.end(), {v, -v});
  for (double v : values) {
    const double got = RoundHalfEven(v), want = std::nearbyint(v);
    // Comparing bytes tells -0.0 from 0.0, which == would not.
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << v;
  }
  EXPECT_TRUE(std::isnan(RoundHalfEven(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
