// Numbers as the screen and the printer show them, and numbers as the user types them.
#pragma once

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

// A numeric template ("$####.##") taken apart once: a report formats hundreds of
// thousands of numbers through the same few templates.
class NumericTemplate {
 public:
  constexpr explicit NumericTemplate(std::string_view text) : text_(text) {
    std::string_view t = text;
    if (!t.empty() && t[0] == '$') {
      dollar_ = true;
      t.remove_prefix(1);
    }
    const size_t point = t.find('.');
    point_ = point != std::string_view::npos;
    intPositions_ = static_cast<int>(point_ ? point : t.size());
    decimals_ = point_ ? static_cast<int>(t.size() - point - 1) : 0;
  }
  constexpr operator std::string_view() const { return text_; }
  constexpr bool dollar() const { return dollar_; }
  // The positions before the point (all of them without one), and after it.
  constexpr int intPositions() const { return intPositions_; }
  constexpr int decimals() const { return decimals_; }
  constexpr bool point() const { return point_; }

 private:
  std::string_view text_;
  bool dollar_ = false;
  bool point_ = false;
  int intPositions_ = 0;
  int decimals_ = 0;
};

// The eight numeric templates, set once and never changed.
namespace tmpl {
inline constexpr NumericTemplate Money{"####.##"};
inline constexpr NumericTemplate Money6{"######.##"};
inline constexpr NumericTemplate Dollars{"$####.##"};
inline constexpr NumericTemplate Whole4{"####"};
inline constexpr NumericTemplate Whole5{"#####"};
inline constexpr NumericTemplate Ratio{"##.###"};
inline constexpr NumericTemplate Money5{"#####.##"};
inline constexpr NumericTemplate Dollars5{"$#####.##"};
// The 13-character string field.
inline constexpr std::string_view String13 = "\\           \\";
}  // namespace tmpl

// The formatters below write into a caller's buffer of this many characters, every
// digit of the largest double included, and return how many they wrote, so that the
// numbers of a report need no string of their own each.
inline constexpr size_t NumberRoom = 420;
size_t FreeFormatInto(char* out, float value);
// Every number through a template; FormatWithTemplateInto (below) hands it what its
// inline part does not lay out.
size_t FormatWithTemplateFully(char* out, const NumericTemplate& tmpl, double value);

// Whole numbers are most of a report's figures: their formatter is inline.
namespace numfmt_detail {
// "00" to "99": two digits per division.
inline constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The decimal digits of n, written to end at `end`; returns where they start.
inline char* DigitsBefore(char* end, unsigned long long n) {
  while (n >= 100) {
    const auto pair = static_cast<size_t>(n % 100) * 2;
    n /= 100;
    end -= 2;
    std::memcpy(end, DigitPairs + pair, 2);
  }
  if (n >= 10) {
    end -= 2;
    std::memcpy(end, DigitPairs + static_cast<size_t>(n) * 2, 2);
  } else {
    *--end = static_cast<char>('0' + n);
  }
  return end;
}

// 0 to 9999 in four characters, blanks before the digits ("   7", "  42", "9999"): the
// figures of a report's line are each laid out by one look-up.
inline constexpr std::array<std::array<char, 4>, 10000> FourDigits = [] {
  std::array<std::array<char, 4>, 10000> table{};
  for (unsigned n = 0; n < 10000; ++n) {
    std::array<char, 4>& t = table[n];
    unsigned rest = n;
    for (int k = 3; k >= 0; --k) {
      t[static_cast<size_t>(k)] = k < 3 && rest == 0 ? ' ' : static_cast<char>('0' + rest % 10);
      rest /= 10;
    }
  }
  return table;
}();

// FourDigits[n] written at `at`. Where a word's first byte is its lowest, from two digit
// pairs with the leading zeros but the last made blanks: a report's prices fall all over
// the table, and a page of printed lines between two look-ups leaves little of it in the
// cache.
[[gnu::always_inline]] inline void FourDigitsInto(char* at, uint32_t n) {
  if constexpr (std::endian::native == std::endian::little) {
    uint16_t high, low;
    std::memcpy(&high, DigitPairs + (n / 100) * 2, 2);
    std::memcpy(&low, DigitPairs + (n % 100) * 2, 2);
    const unsigned blanks = n < 10 ? 3 : n < 100 ? 2 : n < 1000 ? 1 : 0;
    const uint32_t mask = (uint32_t{1} << (8 * blanks)) - 1;
    const uint32_t word = ((high | uint32_t{low} << 16) & ~mask) | (0x20202020U & mask);
    std::memcpy(at, &word, 4);
  } else {
    std::memcpy(at, FourDigits[n].data(), 4);
  }
}

inline size_t DigitCount(unsigned long long n) {
  // Most figures on a report have a few digits: those are found by comparisons alone.
  if (n < 10) return 1;
  if (n < 100) return 2;
  if (n < 1000) return 3;
  if (n < 10000) return 4;
  size_t digits = 5;
  for (unsigned long long ten = 100000; digits < 20 && n >= ten; ten *= 10) ++digits;
  return digits;
}

// The powers of ten the usual templates' decimals scale by.
inline constexpr unsigned long long DecimalScale[] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL};
inline constexpr int QuickDecimals = 4;

// The rounding of a template: the magnitude scaled by its decimals in double, for the
// usual numbers. The scaled value is off by at most half a unit in its last place,
// under 2^-13 below 2^40, so where its fraction is further than 2^-10 from a half the
// true value rounds the same way. Near a half, for more decimals, for larger
// magnitudes and for what is not a number, false: the exact rounding decides.
inline bool RoundedQuickly(double value, int decimals, unsigned long long& whole) {
  if (decimals > QuickDecimals) return false;
  const double scaled = __builtin_fabs(value) * static_cast<double>(DecimalScale[decimals]);
  if (!(scaled < 0x1p40)) return false;
  const auto floor = static_cast<unsigned long long>(scaled);
  const double fraction = scaled - static_cast<double>(floor);
  const double fromHalf = fraction - 0.5;
  if (fromHalf <= 0x1p-10 && fromHalf >= -0x1p-10) return false;
  whole = floor + (fraction > 0.5 ? 1 : 0);
  return true;
}

// A positive amount below 10000 in cents, rounded as the template rounds (to the
// nearest, halves away from zero), in whole numbers: the amount is its mantissa times a
// power of two, and a hundred times the mantissa fits 64 bits, so the sum and shift below
// round the true value, without the double's own rounding. False for zero, for what is
// not positive, below 2^-11 or not below 10000 once rounded, and for what is not a
// number: the other ways decide those.
[[gnu::always_inline]] inline bool SmallCents(double value, uint32_t& cents) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const auto biased = static_cast<int>(bits >> 52);  // the sign is bit 11 of it
  // value = mantissa * 2^-shift; from 2^-11 up to 2^14 (biased 1012 to 1036).
  if (biased < 1012 || biased > 1036) return false;
  const int shift = 1075 - biased;
  const uint64_t mantissa = (bits & ((uint64_t{1} << 52) - 1)) | uint64_t{1} << 52;
  const uint64_t rounded = (mantissa * 100 + (uint64_t{1} << (shift - 1))) >> shift;
  if (rounded >= 1000000) return false;
  cents = static_cast<uint32_t>(rounded);
  return true;
}

// SmallCents of a price held as a single: a single times 100 is exact in a double (24
// bits and 7), and so is that plus a half for every single from 2^-32 on (29 bits, or up
// to 53 below 1); the sum cut to a whole number is then the amount rounded, halves away
// from zero. Smaller singles give 0 cents either way. False for what is not above zero,
// not below 10000 once rounded, or not a number.
[[gnu::always_inline]] inline bool SingleCents(float value, uint32_t& cents) {
  const double halfUp = static_cast<double>(value) * 100.0 + 0.5;
  if (!(value > 0 && halfUp < 1000000.0)) return false;
  cents = static_cast<uint32_t>(halfUp);
  return true;
}

// A rounded magnitude that fits 64 bits through the template's layout, `scaled`
// holding the decimals as its last digits: a '%' when the whole part (with the sign)
// does not fit its positions, else blanks before it, then the point and the decimals.
// `unit` is 10 to the template's decimals.
inline char* LaidOut(char* at, int intPositions, int decimals, bool point, unsigned long long unit,
                     unsigned long long scaled, bool negative) {
  // The usual decimals divide by a constant, which the compiler turns into a
  // multiplication, even where it does not know the template.
  unsigned long long whole;
  switch (decimals) {
    case 0: whole = scaled; break;
    case 2: whole = scaled / 100; break;
    case 3: whole = scaled / 1000; break;
    default: whole = scaled / unit; break;
  }
  const unsigned long long fraction = scaled - whole * unit;
  const int wholeDigits = whole == 0 && intPositions == 0 ? 0 : static_cast<int>(DigitCount(whole));
  const int needed = (negative ? 1 : 0) + wholeDigits;
  if (needed > intPositions) {
    *at++ = '%';
  } else {
    const int pad = intPositions - needed;
    // Blanks of a usual template as one fixed store of sixteen rather than a library
    // call for a few bytes; the digits overwrite what is beyond them. The caller's
    // room (NumberRoom) holds the template and this run.
    if (pad <= 16 && intPositions + decimals + 20 < static_cast<int>(NumberRoom)) {
      std::memcpy(at, "                ", 16);
    } else {
      std::memset(at, ' ', static_cast<size_t>(pad));
    }
    at += pad;
  }
  if (negative) *at++ = '-';
  if (wholeDigits > 0) {
    at += wholeDigits;
    DigitsBefore(at, whole);
  }
  if (!point) return at;
  *at++ = '.';
  if (decimals == 2) {
    // Money's cents, as a pair.
    std::memcpy(at, DigitPairs + fraction * 2, 2);
    return at + 2;
  }
  char* const end = at + decimals;
  if (decimals > 0) {
    for (char* first = DigitsBefore(end, fraction); first > at;) *--first = '0';
  }
  return end;
}
}  // namespace numfmt_detail

// A number through a numeric template into `out`. The usual money of a report is laid
// out here, inline, where a template known to the compiler makes its layout constant.
inline size_t FormatWithTemplateInto(char* out, const NumericTemplate& tmpl, double value) {
  if (uint32_t cents; tmpl.decimals() == 2 && tmpl.intPositions() >= 4 && tmpl.intPositions() <= 20 &&
                      numfmt_detail::SmallCents(value, cents)) {
    // Money below 10000: the blanks, the whole part in four, the point, the cents.
    char* at = out;
    if (tmpl.dollar()) *at++ = '$';
    std::memcpy(at, "                ", 16);
    at += tmpl.intPositions() - 4;
    numfmt_detail::FourDigitsInto(at, cents / 100);
    at[4] = '.';
    std::memcpy(at + 5, numfmt_detail::DigitPairs + (cents % 100) * 2, 2);
    return static_cast<size_t>(at + 7 - out);
  }
  if (unsigned long long scaled; numfmt_detail::RoundedQuickly(value, tmpl.decimals(), scaled)) {
    char* at = out;
    if (tmpl.dollar()) *at++ = '$';
    const bool negative = value < 0 && scaled != 0;
    at = numfmt_detail::LaidOut(at, tmpl.intPositions(), tmpl.decimals(), tmpl.point(),
                                numfmt_detail::DecimalScale[tmpl.decimals()], scaled, negative);
    return static_cast<size_t>(at - out);
  }
  return FormatWithTemplateFully(out, tmpl, value);
}
inline size_t FormatWithTemplateInto(char* out, std::string_view tmpl, double value) {
  return FormatWithTemplateInto(out, NumericTemplate(tmpl), value);
}

inline size_t FreeFormatInto(char* out, long value) {
  const unsigned long long mag = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
  // Digits written in place, with no scratch buffer to copy them from.
  const size_t digits = numfmt_detail::DigitCount(mag);
  out[0] = value < 0 ? '-' : ' ';
  numfmt_detail::DigitsBefore(out + 1 + digits, mag);
  return digits + 1;
}

// Free format: a sign position ("-" or a space) and the digits. No trailing space: the
// print item adds it.
std::string FreeFormat(long value);
// A single-precision real: at most 7 significant digits, no trailing zeros, no "0"
// before the point of a value between -1 and 1.
std::string FreeFormat(float value);

// A number through a numeric template ("$####.##" ...). Halves round away from zero.
// NaN and infinity (only a damaged record holds them) give "BAD" in the template's width.
std::string FormatWithTemplate(const NumericTemplate& tmpl, double value);
inline std::string FormatWithTemplate(std::string_view tmpl, double value) {
  return FormatWithTemplate(NumericTemplate(tmpl), value);
}
// A text through the string-field template: its first n characters filled to n, where
// n is the template's length.
std::string FormatStringField(std::string_view tmpl, std::string_view text);

// A typed number: optional sign, digits, optional point and fraction, optional
// exponent, spaces around. nullopt when the line is not such a number; an empty line
// is 0.
std::optional<double> ParseNumber(std::string_view line);
// Round to the nearest whole number, halves to the even neighbour, as std::nearbyint
// in the rounding mode the program runs in, without the library call a report would
// make for each item: a value below 2^52 plus 2^52 keeps no fraction, so the addition
// itself rounds it. Where arithmetic is carried in wider registers than a double the
// addition would not round, and the library does it.
inline double RoundHalfEven(double v) {
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
  constexpr double TwoTo52 = 4503599627370496.0;
  if (!(std::fabs(v) < TwoTo52)) return v;  // whole already, infinite, or not a number
  const double r = v < 0 ? (v - TwoTo52) + TwoTo52 : (v + TwoTo52) - TwoTo52;
  return std::copysign(r, v);
#else
  return std::nearbyint(v);
#endif
}
