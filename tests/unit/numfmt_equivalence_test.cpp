// The number formatters against plain reference versions kept here: printf for the
// digits, strings for the layout. Random values of every kind, so that a faster
// formatter cannot drift from what reports have always printed.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "core/numfmt.h"

namespace {

std::string ReferenceFree(long value) {
  unsigned long long mag = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
  return (value < 0 ? "-" : " ") + std::to_string(mag);
}

std::string ReferenceFree(float value) {
  if (!std::isfinite(value)) return " BAD";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6e", std::fabs(static_cast<double>(value)));
  std::string mantissa = std::string(1, buf[0]) + std::string(buf + 2, 6);
  int exponent = std::atoi(buf + 9);
  if (value == 0 || mantissa == "0000000") return " 0";
  std::string sign = value < 0 ? "-" : " ";
  auto trimmed = [](std::string s) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    return s;
  };
  if (exponent >= 7 || exponent < -7) {
    std::string frac = trimmed(mantissa.substr(1));
    std::snprintf(buf, sizeof buf, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return sign + mantissa[0] + (frac.empty() ? "" : "." + frac) + buf;
  }
  std::string whole = exponent >= 0 ? mantissa.substr(0, exponent + 1) : "";
  std::string frac =
      trimmed(exponent >= 0 ? mantissa.substr(exponent + 1) : std::string(-exponent - 1, '0') + mantissa);
  return sign + whole + (frac.empty() ? "" : "." + frac);
}

std::string ReferenceTemplate(std::string_view t, double value) {
  std::string prefix;
  if (t.front() == '$') {
    prefix = "$";
    t.remove_prefix(1);
  }
  if (!std::isfinite(value)) {
    std::string word = std::string("BAD").substr(0, t.size());
    return prefix + std::string(t.size() - word.size(), ' ') + word;
  }
  size_t point = t.find('.');
  int positions = static_cast<int>(point == std::string_view::npos ? t.size() : point);
  int decimals = point == std::string_view::npos ? 0 : static_cast<int>(t.size() - point - 1);
  // Exact halves away from zero, everything else to the nearest of its true value.
  long double rounded = std::round(static_cast<long double>(value) * std::pow(10.0L, decimals));
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0Lf", std::fabs(rounded));
  std::string digits = buf;
  if (static_cast<int>(digits.size()) <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
  std::string whole = digits.substr(0, digits.size() - decimals);
  if (whole == "0" && positions == 0) whole.clear();
  std::string number = (rounded < 0 ? "-" : "") + whole;
  if (point != std::string_view::npos) number += "." + digits.substr(digits.size() - decimals);
  int needed = static_cast<int>(number.size() - (point == std::string_view::npos ? 0 : decimals + 1));
  if (needed > positions) return prefix + "%" + number;
  return prefix + std::string(positions - needed, ' ') + number;
}

// Magnitudes from the tiny to the huge, halves of every template's last place, whole
// numbers, singles as prices are held, and raw bit patterns (denormals, NaN, infinity).
double RandomDouble(std::mt19937_64& rng) {
  std::uniform_int_distribution<int> kind(0, 6);
  std::uniform_real_distribution<double> unit(0, 1);
  std::uniform_int_distribution<long> count(-100000000, 100000000);
  double sign = rng() % 2 ? -1.0 : 1.0;
  switch (kind(rng)) {
    case 0: return sign * std::pow(10.0, unit(rng) * 30 - 12);
    case 1: return static_cast<double>(count(rng)) / std::pow(10.0, static_cast<int>(rng() % 5));
    case 2:  // the halves of 1, 0.1, 0.01 and 0.001
      return (static_cast<double>(count(rng)) + 0.5) / std::pow(10.0, static_cast<int>(rng() % 4));
    case 3:  // halves exact in binary
      return static_cast<double>(count(rng)) / 8;
    case 4: return sign * std::pow(10.0, unit(rng) * 616 - 308);
    case 5:  // prices as a record holds them, singles of a few decimals, halves among them
      return static_cast<float>(static_cast<double>(count(rng)) /
                                std::pow(10.0, static_cast<int>(rng() % 4)));
    default: return std::bit_cast<double>(static_cast<uint64_t>(rng()));
  }
}

TEST(NumFmtEquivalence, TemplatesMatchTheReference) {
  const std::string_view templates[] = {tmpl::Money,  tmpl::Money6, tmpl::Dollars, tmpl::Whole4,
                                        tmpl::Whole5, tmpl::Ratio,  tmpl::Money5,  tmpl::Dollars5};
  const double fixed[] = {0.0,
                          -0.0,
                          0.005,
                          -0.005,
                          0.0005,
                          0.5,
                          -0.5,
                          9999.995,
                          99999.5,
                          std::numeric_limits<double>::max(),
                          -std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::denorm_min(),
                          std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN(),
                          1.8e19,
                          1.8446744073709552e19};
  for (std::string_view t : templates)
    for (double v : fixed) ASSERT_EQ(FormatWithTemplate(t, v), ReferenceTemplate(t, v)) << t << " " << v;
  std::mt19937_64 rng(13);
  for (int i = 0; i < 40000; ++i) {
    double v = RandomDouble(rng);
    for (std::string_view t : templates)
      ASSERT_EQ(FormatWithTemplate(t, v), ReferenceTemplate(t, v)) << t << " " << std::hexfloat << v;
  }
}

// Amounts of cents up to 10000 as a price (single) and as a cost (double) holds them, with
// the halves between them and the doubles either side: every whole part and every cent
// (a step of 7 meets all of them).
TEST(NumFmtEquivalence, MoneyBelowTenThousandMatchesTheReference) {
  for (int cents = 0; cents <= 1000006; cents += 7) {
    const double amount = cents / 100.0;
    const double values[] = {amount,
                             static_cast<float>(amount),
                             (cents + 0.5) / 100.0,
                             static_cast<float>((cents + 0.5) / 100.0),
                             std::nextafter(amount, 0.0),
                             std::nextafter(amount, 1e9)};
    for (double v : values) {
      ASSERT_EQ(FormatWithTemplate(tmpl::Money, v), ReferenceTemplate(tmpl::Money, v)) << std::hexfloat << v;
      ASSERT_EQ(FormatWithTemplate(tmpl::Dollars5, v), ReferenceTemplate(tmpl::Dollars5, v))
          << std::hexfloat << v;
    }
  }
}

// A price as a single in cents: SingleCents against SmallCents over a sweep of every
// single below 10000 and the singles either side of each half cent, and against the
// template where only it claims an amount (below 2^-11: no cent).
TEST(NumFmtEquivalence, CentsOfASingleAreTheAmountRounded) {
  auto check = [](float f) {
    uint32_t single = 0, small = 0;
    const bool bySingle = numfmt_detail::SingleCents(f, single);
    const bool bySmall = numfmt_detail::SmallCents(f, small);
    if (bySmall) {
      ASSERT_TRUE(bySingle) << std::hexfloat << f;
      ASSERT_EQ(single, small) << std::hexfloat << f;
    } else if (bySingle) {
      ASSERT_EQ(single, 0U) << std::hexfloat << f;
      ASSERT_EQ(FormatWithTemplate(tmpl::Money, f), "   0.00") << std::hexfloat << f;
    } else {
      // Declined: not above zero, not a number, or past the template's places.
      ASSERT_TRUE(!(f > 0) || !std::isfinite(f) ||
                  FormatWithTemplate(tmpl::Money, f).find('%') != std::string::npos)
          << std::hexfloat << f;
    }
  };
  uint32_t top;
  const float tenThousand = 10000.0f;
  std::memcpy(&top, &tenThousand, sizeof top);
  for (uint32_t bits = 0; bits <= top + 1000; bits += 997) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    check(f);
    check(-f);
  }
  for (int cents = 0; cents <= 1000006; cents += 3) {
    const auto half = static_cast<float>((cents + 0.5) / 100.0);
    for (float f :
         {half, std::nextafter(half, 0.0f), std::nextafter(half, 1e9f), static_cast<float>(cents / 100.0)})
      check(f);
  }
  for (float f : {0.0f, -0.0f, 1e-45f, 0x1p-32f, 0x1p-33f, 0x1p-11f, std::numeric_limits<float>::infinity(),
                  -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 9999.994f,
                  9999.995f, 9999.996f, 3e38f})
    check(f);
}

TEST(NumFmtEquivalence, FreeFormatMatchesTheReference) {
  std::mt19937_64 rng(31);
  for (int i = 0; i < 200000; ++i) {
    float f =
        i % 2 ? std::bit_cast<float>(static_cast<uint32_t>(rng())) : static_cast<float>(RandomDouble(rng));
    ASSERT_EQ(FreeFormat(f), ReferenceFree(f)) << std::hexfloat << f;
  }
  const long longs[] = {0, -1, 1, std::numeric_limits<long>::max(), std::numeric_limits<long>::min()};
  for (long v : longs) ASSERT_EQ(FreeFormat(v), ReferenceFree(v));
  for (int i = 0; i < 100000; ++i) {
    long v = static_cast<long>(rng()) >> (rng() % 64);
    ASSERT_EQ(FreeFormat(v), ReferenceFree(v)) << v;
  }
}

}  // namespace
