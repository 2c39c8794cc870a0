// Numbers as the screen and the printer show them, and numbers as the user types them.
#pragma once

#include <array>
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
size_t FormatWithTemplateInto(char* out, const NumericTemplate& tmpl, double value);
inline size_t FormatWithTemplateInto(char* out, std::string_view tmpl, double value) {
  return FormatWithTemplateInto(out, NumericTemplate(tmpl), value);
}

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
}  // namespace numfmt_detail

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
// Round to the nearest whole number, halves to the even neighbour.
double RoundHalfEven(double v);
