#include "core/numfmt.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace {

using numfmt_detail::DigitCount;
using numfmt_detail::DigitsBefore;

// What a damaged record's NaN or infinity shows instead of a number: a word that fits
// the narrowest field, so that it neither looks like a figure nor runs into the next.
constexpr std::string_view NotANumber = "BAD";

char* Put(char* at, std::string_view s) {
  std::memcpy(at, s.data(), s.size());
  return at + s.size();
}

}  // namespace

size_t FreeFormatInto(char* out, float value) {
  if (!std::isfinite(value)) {
    out[0] = ' ';
    return static_cast<size_t>(Put(out + 1, NotANumber) - out);
  }
  if (value == 0) return static_cast<size_t>(Put(out, " 0") - out);
  double mag = std::fabs(static_cast<double>(value));
  // Seven significant digits, as a single-precision real holds.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6e", mag);
  int exponent = std::atoi(buf + 9);
  char mantissa[7] = {buf[0], buf[2], buf[3], buf[4], buf[5], buf[6], buf[7]};
  int used = 7;  // the digits up to the last one that is not zero
  while (used > 0 && mantissa[used - 1] == '0') --used;
  if (used == 0) return static_cast<size_t>(Put(out, " 0") - out);
  char* at = out;
  *at++ = value < 0 ? '-' : ' ';
  if (exponent >= 7 || exponent < -7) {
    // Too large or small for plain digits: d.ddddddE+xx without trailing zeros.
    *at++ = mantissa[0];
    if (used > 1) {
      *at++ = '.';
      at = Put(at, std::string_view(mantissa + 1, static_cast<size_t>(used - 1)));
    }
    int e = std::abs(exponent);
    *at++ = 'E';
    *at++ = exponent < 0 ? '-' : '+';
    char ebuf[8];
    char* eend = ebuf + sizeof ebuf;
    char* estart = DigitsBefore(eend, static_cast<unsigned long long>(e));
    if (e < 10) *at++ = '0';
    at = Put(at, std::string_view(estart, static_cast<size_t>(eend - estart)));
    return static_cast<size_t>(at - out);
  }
  if (exponent >= 0) {
    at = Put(at, std::string_view(mantissa, static_cast<size_t>(exponent + 1)));
    if (used > exponent + 1) {
      *at++ = '.';
      at = Put(at, std::string_view(mantissa + exponent + 1, static_cast<size_t>(used - exponent - 1)));
    }
  } else {
    *at++ = '.';
    for (int k = 0; k < -exponent - 1; ++k) *at++ = '0';
    at = Put(at, std::string_view(mantissa, static_cast<size_t>(used)));
  }
  return static_cast<size_t>(at - out);
}

namespace {

// The powers of ten a template's decimals scale by; each converts exactly to long
// double, and to double as far as 10^15.
constexpr unsigned long long TenTo[] = {1ULL,
                                        10ULL,
                                        100ULL,
                                        1000ULL,
                                        10000ULL,
                                        100000ULL,
                                        1000000ULL,
                                        10000000ULL,
                                        100000000ULL,
                                        1000000000ULL,
                                        10000000000ULL,
                                        100000000000ULL,
                                        1000000000000ULL,
                                        10000000000000ULL,
                                        100000000000000ULL,
                                        1000000000000000ULL,
                                        10000000000000000ULL,
                                        100000000000000000ULL,
                                        1000000000000000000ULL};
constexpr int TenToCount = static_cast<int>(std::size(TenTo));

long double TenToThe(int n) {
  if (n < TenToCount) return static_cast<long double>(TenTo[n]);
  long double p = static_cast<long double>(TenTo[TenToCount - 1]);
  for (int i = TenToCount - 1; i < n; ++i) p *= 10.0L;
  return p;
}

// Scaling in long double is exact for these few decimals, so a true half is seen as
// one and goes away from zero; everything else rounds to the nearest.
long double RoundedExactly(double value, int decimals) {
  return std::round(static_cast<long double>(value) * TenToThe(decimals));
}

// The layout of a magnitude that fits 64 bits (see numfmt_detail::LaidOut).
struct NumberLayout {
  int intPositions;
  int decimals;
  bool point;
};

char* LaidOut(char* at, const NumberLayout& l, unsigned long long scaled, bool negative) {
  return numfmt_detail::LaidOut(at, l.intPositions, l.decimals, l.point, TenTo[l.decimals], scaled, negative);
}

// The same layout of every digit of a larger magnitude.
[[gnu::noinline]] char* LaidOut(char* at, const NumberLayout& l, std::string_view digits, bool negative) {
  std::string padded(digits);
  if (static_cast<int>(padded.size()) <= l.decimals) padded.insert(0, l.decimals + 1 - padded.size(), '0');
  std::string_view whole = std::string_view(padded).substr(0, padded.size() - l.decimals);
  if (whole == "0" && l.intPositions == 0) whole = {};
  const int needed = static_cast<int>((negative ? 1 : 0) + whole.size());
  if (needed > l.intPositions) {
    *at++ = '%';
  } else {
    std::memset(at, ' ', static_cast<size_t>(l.intPositions - needed));
    at += l.intPositions - needed;
  }
  if (negative) *at++ = '-';
  at = Put(at, whole);
  if (!l.point) return at;
  *at++ = '.';
  return Put(at, std::string_view(padded).substr(padded.size() - l.decimals));
}

// Every digit of the largest double, kept out of line, so that the usual numbers do not
// carry its buffer and string.
[[gnu::noinline]] char* LaidOutInFull(char* at, const NumberLayout& l, long double magnitude, bool negative) {
  char digits[NumberRoom];
  const int n = std::snprintf(digits, sizeof digits, "%.0Lf", magnitude);
  return LaidOut(at, l, std::string_view(digits, static_cast<size_t>(n)), negative);
}

}  // namespace

size_t FormatWithTemplateFully(char* out, const NumericTemplate& t, double value) {
  char* at = out;
  if (t.dollar()) *at++ = '$';
  const NumberLayout layout{t.intPositions(), t.decimals(), t.point()};
  if (!std::isfinite(value)) {
    const size_t width = static_cast<size_t>(layout.intPositions + (layout.point ? 1 : 0) + layout.decimals);
    std::string_view word = NotANumber.substr(0, width);
    std::memset(at, ' ', width - word.size());
    at = Put(at + (width - word.size()), word);
    return static_cast<size_t>(at - out);
  }
  if (unsigned long long scaled; numfmt_detail::RoundedQuickly(value, layout.decimals, scaled)) {
    return static_cast<size_t>(LaidOut(at, layout, scaled, value < 0 && scaled != 0) - out);
  }
  const long double rounded = RoundedExactly(value, layout.decimals);
  const long double magnitude = std::fabs(rounded);
  if (magnitude < 1.8e19L && layout.decimals < TenToCount) {
    return static_cast<size_t>(LaidOut(at, layout, static_cast<unsigned long long>(magnitude), rounded < 0) -
                               out);
  }
  return static_cast<size_t>(LaidOutInFull(at, layout, magnitude, rounded < 0) - out);
}

std::string FreeFormat(long value) {
  char buf[NumberRoom];
  return std::string(buf, FreeFormatInto(buf, value));
}

std::string FreeFormat(float value) {
  char buf[NumberRoom];
  return std::string(buf, FreeFormatInto(buf, value));
}

std::string FormatWithTemplate(const NumericTemplate& t, double value) {
  char buf[NumberRoom];
  return std::string(buf, FormatWithTemplateInto(buf, t, value));
}

std::string FormatStringField(std::string_view t, std::string_view text) {
  std::string out(text.substr(0, t.size()));
  out.resize(t.size(), ' ');
  return out;
}

std::optional<double> ParseNumber(std::string_view line) {
  size_t i = 0, n = line.size();
  auto skipSpaces = [&] {
    while (i < n && line[i] == ' ') ++i;
  };
  skipSpaces();
  if (i == n) return 0.0;
  std::string text;
  if (line[i] == '+' || line[i] == '-') text += line[i++];
  size_t digits = 0;
  while (i < n && std::isdigit(static_cast<unsigned char>(line[i]))) text += line[i++], ++digits;
  if (i < n && line[i] == '.') {
    text += line[i++];
    while (i < n && std::isdigit(static_cast<unsigned char>(line[i]))) text += line[i++], ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < n && (line[i] == 'e' || line[i] == 'E' || line[i] == 'd' || line[i] == 'D')) {
    text += 'e';
    ++i;
    if (i < n && (line[i] == '+' || line[i] == '-')) text += line[i++];
    size_t expDigits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(line[i]))) text += line[i++], ++expDigits;
    if (expDigits == 0) return std::nullopt;
  }
  skipSpaces();
  if (i != n) return std::nullopt;
  double v = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}
