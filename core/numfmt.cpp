#include "core/numfmt.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

std::string FreeFormat(long value) {
  std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
  return (value < 0 ? "-" : " ") + digits;
}

namespace {

// What a damaged record's NaN or infinity shows instead of a number: a word that fits
// the narrowest field, so that it neither looks like a figure nor runs into the next.
constexpr std::string_view NotANumber = "BAD";

}  // namespace

std::string FreeFormat(float value) {
  if (!std::isfinite(value)) return " " + std::string(NotANumber);
  if (value == 0) return " 0";
  std::string sign = value < 0 ? "-" : " ";
  double mag = std::fabs(static_cast<double>(value));
  // Seven significant digits, as a single-precision real holds.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6e", mag);
  int exponent = std::atoi(buf + 9);
  std::string mantissa = std::string(1, buf[0]) + std::string(buf + 2, 6);  // 7 digits
  if (mantissa.find_first_not_of('0') == std::string::npos) return " 0";
  if (exponent >= 7 || exponent < -7) {
    // Too large or small for plain digits: d.ddddddE+xx without trailing zeros.
    std::string frac = mantissa.substr(1);
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    char ebuf[16];
    std::snprintf(ebuf, sizeof ebuf, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return sign + mantissa.substr(0, 1) + (frac.empty() ? "" : "." + frac) + ebuf;
  }
  std::string intPart, fracPart;
  if (exponent >= 0) {
    intPart = mantissa.substr(0, exponent + 1);
    fracPart = mantissa.substr(exponent + 1);
  } else {
    fracPart = std::string(-exponent - 1, '0') + mantissa;
  }
  while (!fracPart.empty() && fracPart.back() == '0') fracPart.pop_back();
  return sign + intPart + (fracPart.empty() ? "" : "." + fracPart);
}

namespace {

// Every stock screen shows some thirty numbers through templates: the powers of ten and
// the digits of a whole number are made directly, without the general printf path.
long double TenToThe(int n) {
  long double p = 1.0L;
  for (int i = 0; i < n; ++i) p *= 10.0L;  // exact in long double as far as templates go
  return p;
}

// The decimal digits of a whole, non-negative number.
std::string WholeDigits(long double whole) {
  if (whole < 1.8e19L) {
    auto n = static_cast<unsigned long long>(whole);
    char buf[24];
    char* end = buf + sizeof buf;
    char* at = end;
    do {
      *--at = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0);
    return std::string(at, end);
  }
  char buf[400];  // every digit of the largest double
  std::snprintf(buf, sizeof buf, "%.0Lf", whole);
  return buf;
}

}  // namespace

std::string FormatWithTemplate(std::string_view t, double value) {
  std::string prefix;
  if (!t.empty() && t[0] == '$') {
    prefix = "$";
    t.remove_prefix(1);
  }
  if (!std::isfinite(value)) {
    std::string word(NotANumber.substr(0, t.size()));
    return prefix + std::string(t.size() - word.size(), ' ') + word;
  }
  size_t point = t.find('.');
  int intPositions = static_cast<int>(point == std::string_view::npos ? t.size() : point);
  int decimals = point == std::string_view::npos ? 0 : static_cast<int>(t.size() - point - 1);

  // Scaling in long double is exact for these few decimals, so a true half is seen as
  // one and goes away from zero; everything else rounds to the nearest.
  long double scaled = static_cast<long double>(value) * TenToThe(decimals);
  long double rounded = std::round(scaled);
  bool negative = rounded < 0;
  std::string digits = WholeDigits(std::fabs(rounded));
  if (static_cast<int>(digits.size()) <= decimals)
    digits = std::string(decimals + 1 - digits.size(), '0') + digits;
  std::string whole = digits.substr(0, digits.size() - decimals);
  std::string frac = digits.substr(digits.size() - decimals);
  if (whole == "0" && intPositions == 0) whole.clear();
  std::string number = (negative ? "-" : "") + whole + (point == std::string_view::npos ? "" : "." + frac);
  int needed = static_cast<int>((negative ? 1 : 0) + whole.size());
  if (needed > intPositions) return prefix + "%" + number;
  return prefix + std::string(intPositions - needed, ' ') + number;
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

double RoundHalfEven(double v) { return std::nearbyint(v); }
