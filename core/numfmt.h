// Numbers as the screen and the printer show them, and numbers as the user types them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The eight numeric templates, set once and never changed.
namespace tmpl {
inline constexpr std::string_view Money = "####.##";
inline constexpr std::string_view Money6 = "######.##";
inline constexpr std::string_view Dollars = "$####.##";
inline constexpr std::string_view Whole4 = "####";
inline constexpr std::string_view Whole5 = "#####";
inline constexpr std::string_view Ratio = "##.###";
inline constexpr std::string_view Money5 = "#####.##";
inline constexpr std::string_view Dollars5 = "$#####.##";
// The 13-character string field.
inline constexpr std::string_view String13 = "\\           \\";
}  // namespace tmpl

// The formatters below write into a caller's buffer of this many characters, every
// digit of the largest double included, and return how many they wrote: a report
// formats hundreds of thousands of numbers and a heap string for each costs more than
// the digits.
inline constexpr size_t NumberRoom = 420;
size_t FreeFormatInto(char* out, long value);
size_t FreeFormatInto(char* out, float value);
size_t FormatWithTemplateInto(char* out, std::string_view tmpl, double value);

// Free format: a sign position ("-" or a space) and the digits. No trailing space: the
// print item adds it.
std::string FreeFormat(long value);
// A single-precision real: at most 7 significant digits, no trailing zeros, no "0"
// before the point of a value between -1 and 1.
std::string FreeFormat(float value);

// A number through a numeric template ("$####.##" ...). Halves round away from zero.
// NaN and infinity (only a damaged record holds them) give "BAD" in the template's width.
std::string FormatWithTemplate(std::string_view tmpl, double value);
// A text through the string-field template: its first n characters filled to n, where
// n is the template's length.
std::string FormatStringField(std::string_view tmpl, std::string_view text);

// A typed number: optional sign, digits, optional point and fraction, optional
// exponent, spaces around. nullopt when the line is not such a number; an empty line
// is 0.
std::optional<double> ParseNumber(std::string_view line);
// Round to the nearest whole number, halves to the even neighbour.
double RoundHalfEven(double v);
