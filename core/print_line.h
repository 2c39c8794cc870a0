// One printed line built in memory with the print items of PrintTarget, then handed to
// the target as one text, rather than item by item, each with a call and a check of the
// line's wrap.
//
// The layout is written once, for either kind of target:
//
//     PrintLineOf(out, [&](auto& line) {
//       line.Field(item.stockNumber, 9).Tab(11).Number(long{s.beginInventory}).LineEnd();
//     });
//
// The line gives the target's own bytes only while every item stays on the line from
// column 1: a tab back to an earlier column, or an item reaching past column 79, is
// where the target starts a new line or wraps. Then (and when the target is not at
// column 1) the layout runs again item by item on the target itself, so what is
// printed is always what the items print.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/console.h"
#include "core/numfmt.h"

// Whether one of the n bytes at `p` is NUL: a field's few bytes looked at eight at a
// time, the last eight overlapping the ones before, rather than through a library call.
inline bool HasNul(const char* p, size_t n) {
  constexpr uint64_t Ones = 0x0101010101010101ULL, Highs = 0x8080808080808080ULL;
  auto nulIn = [p](size_t at) {
    uint64_t w;
    std::memcpy(&w, p + at, 8);
    return ((w - Ones) & ~w & Highs) != 0;
  };
  if (n < 8) {
    for (size_t k = 0; k < n; ++k)
      if (p[k] == '\0') return true;
    return false;
  }
  for (size_t at = 0; at + 8 < n; at += 8)
    if (nulIn(at)) return true;
  return nulIn(n - 8);
}

class PrintLine {
 public:
  PrintLine() { std::memset(chars_, ' ', 80); }

  PrintLine& Text(std::string_view text) {
    if (Room(text.size())) {
      std::memcpy(chars_ + column_ - 1, text.data(), text.size());
      column_ += static_cast<int>(text.size());
    }
    return *this;
  }
  PrintLine& Field(std::string_view field, size_t width) {
    field = field.substr(0, width);
    if (Room(field.size())) {
      char* at = chars_ + column_ - 1;
      // A field never written holds NULs, shown as spaces; most fields have none.
      const bool nul = HasNul(field.data(), field.size());
      std::memcpy(at, field.data(), field.size());
      if (nul)
        for (size_t k = 0; k < field.size(); ++k)
          if (at[k] == '\0') at[k] = ' ';
      column_ += static_cast<int>(field.size());
    }
    return *this;
  }
  PrintLine& Number(long value) {
    return Formatted([value](char* out) { return NumberItemInto(out, value); });
  }
  PrintLine& Number(float value) {
    return Formatted([value](char* out) { return NumberItemInto(out, value); });
  }
  PrintLine& Using(const NumericTemplate& tmpl, double value) {
    return Formatted([&tmpl, value](char* out) { return FormatWithTemplateInto(out, tmpl, value); });
  }
  PrintLine& Using(std::string_view tmpl, double value) { return Using(NumericTemplate(tmpl), value); }
  // The line is blank from the start: a tab only moves the column.
  PrintLine& Tab(int column) {
    column_ = column < column_ || column > 80 ? GivenUp : column;
    return *this;
  }
  PrintLine& Spaces(int n) {
    if (n > 0 && Room(static_cast<size_t>(n))) column_ += n;
    return *this;
  }
  PrintLine& LineEnd() {
    if (column_ > 80) {
      column_ = GivenUp;
    } else {
      length_ = column_ - 1;
      column_ = AtEnd;
    }
    return *this;
  }

  // Whether the line is the target's own output (see above).
  bool Fits() const { return column_ != GivenUp; }
  bool Ended() const { return column_ == AtEnd; }
  std::string_view Chars() const {
    return {chars_, static_cast<size_t>(column_ == AtEnd ? length_ : column_ - 1)};
  }

 private:
  // The column, or past the line: ended (nothing may follow) or given up. One state
  // for every test, since each character written could be the state as far as the
  // compiler knows.
  static constexpr int AtEnd = 1000;
  static constexpr int GivenUp = 2000;

  // An item of n characters from the column ends before column 80, as the target's
  // items that need no wrap.
  bool Room(size_t n) {
    if (column_ <= 80 && n < static_cast<size_t>(81 - column_)) return true;
    column_ = GivenUp;
    return false;
  }
  template <class Format>
  PrintLine& Formatted(Format format) {
    if (column_ > 80) {
      column_ = GivenUp;
      return *this;
    }
    // Digits that do not fit are left behind a line that is given up anyway.
    const size_t n = format(chars_ + column_ - 1);
    if (Room(n)) column_ += static_cast<int>(n);
    return *this;
  }

  // 80 columns and room for the widest number formatted past them.
  char chars_[80 + NumberRoom + 1];
  int column_ = 1;
  int length_ = 0;
};

// Prints the line `layout` puts on a PrintLine: in one text when it fits, otherwise
// item by item on `out` (see above). True when it went in one text that ended the line;
// then `chars`, when given, holds its characters, which the same text and line end
// print again.
template <class Layout>
bool PrintLineOf(PrintTarget& out, Layout layout, std::string* chars = nullptr) {
  if (out.Column() == 1) {
    PrintLine line;
    layout(line);
    if (line.Fits()) {
      out.Text(line.Chars());
      if (!line.Ended()) return false;
      out.LineEnd();
      if (chars != nullptr) chars->assign(line.Chars());
      return true;
    }
  }
  layout(out);
  return false;
}

// A line whose items each begin at a column of their own, laid out straight into the
// room a Printer lends for a line (Printer::LineRoom): the column of each item is where
// the print items would have tabbed to. The line stands for those items while each item
// begins at or after where the one before it ended and the last ends before column 80,
// as PrintLine's rule; otherwise Fits() is false, nothing counts as printed, and the
// caller prints the items instead.
//
// Whether it fits is kept as a flag and looked at once, at the end: a line of figures is
// written without a branch per item.
class ColumnLine {
  // The number print items of 0 to 9999 as the bytes of a word, first byte lowest: the
  // sign position, the digits, the space, blanks after it; the highest byte holds the
  // item's length instead of a blank.
  static constexpr uint64_t LengthByte = 0xFFULL << 56;
  static constexpr char Blanks[] =
      "                                                                                ";
  static constexpr uint64_t Minus = '-' ^ ' ';
  static constexpr std::array<uint64_t, 10000> NumberItems = [] {
    std::array<uint64_t, 10000> table{};
    for (unsigned n = 0; n < 10000; ++n) {
      char chars[7] = {' ', ' ', ' ', ' ', ' ', ' ', ' '};
      const unsigned digits = n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : 4;
      for (unsigned k = 0, rest = n; k < digits; ++k, rest /= 10)
        chars[digits - k] = static_cast<char>('0' + rest % 10);
      uint64_t word = uint64_t{digits + 2} << 56;
      for (unsigned k = 0; k < 7; ++k) word |= uint64_t{static_cast<uint8_t>(chars[k])} << (8 * k);
      table[n] = word;
    }
    return table;
  }();
  // The same items as whole words, their sign set and a blank for the length, for every
  // value from -9999 to 9999 at [value + 9999]: a line of figures looks each up once.
  static constexpr std::array<uint64_t, 19999> NumberWords = [] {
    std::array<uint64_t, 19999> table{};
    for (int v = -9999; v <= 9999; ++v) {
      const uint64_t word = NumberItems[static_cast<size_t>(v < 0 ? -v : v)];
      table[static_cast<size_t>(v + 9999)] =
          (word & ~LengthByte) | (LengthByte & 0x2020202020202020ULL) | (v < 0 ? Minus : 0);
    }
    return table;
  }();

 public:
  // Room for the 80 columns and NumberRoom more.
  static constexpr size_t Room = 80 + NumberRoom + 8;

  explicit ColumnLine(char* line) : line_(line) { std::memcpy(line, Blanks, 80); }

  ColumnLine& Text(int column, std::string_view text) {
    std::memcpy(At(column), text.data(), text.size());
    return Ended(column, text.size());
  }
  // Right after the item before, as a text without a tab before it.
  ColumnLine& Text(std::string_view text) { return Text(end_, text); }
  // A number print item (its free format and a space).
  [[gnu::always_inline]] ColumnLine& Number(int column, long value) {
    char* at = At(column);
    const unsigned long long mag = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
    if (mag >= 10000 || !WordsInOrder) return Ended(column, NumberItemInto(at, value));
    // The item as one word from the table, stored in one go.
    const uint64_t item = NumberWord(value);
    std::memcpy(at, &item, 8);
    return Ended(column, static_cast<size_t>(NumberItems[mag] >> 56));
  }
  // Whether a word's first byte is its lowest, as NumberWord's words are laid out.
  static constexpr bool WordsInOrder = std::endian::native == std::endian::little;
  // The number print item of a value of -9999 to 9999 as the 8 bytes Number stores: the
  // sign position, the digits, the space, blanks to the end of the word.
  [[gnu::always_inline]] static uint64_t NumberWord(long value) {
    return NumberWords[static_cast<size_t>(value + 9999)];
  }
  ColumnLine& Using(int column, const NumericTemplate& tmpl, double value) {
    return Ended(column, FormatWithTemplateInto(At(column), tmpl, value));
  }
  // Right after the item before, as an item without a tab before it.
  ColumnLine& Using(const NumericTemplate& tmpl, double value) { return Using(end_, tmpl, value); }

  bool Fits() const { return fits_ && end_ <= 80; }
  // The characters from column 1 to the last item's end.
  size_t Length() const { return static_cast<size_t>(end_ - 1); }

 private:
  // Blanks in the bytes of a word from byte n on.
  static constexpr uint64_t BlanksFrom(unsigned n) { return 0x2020202020202020ULL << (8 * n); }
  char* At(int column) const { return line_ + column - 1; }
  ColumnLine& Ended(int column, size_t n) {
    fits_ &= column >= end_;
    end_ = column + static_cast<int>(n);
    return *this;
  }

  char* line_;
  int end_ = 1;
  bool fits_ = true;
};

// Lines laid out one after another from `room`, each by a ColumnLine and each with its
// CR LF: a block of a report's lines (a group's heading, its totals) that goes to the
// printer whole, or not at all when one of its lines does not stand for its items.
class ColumnLines {
 public:
  // The room a block of n lines needs.
  static constexpr size_t RoomFor(size_t lines) { return lines * (ColumnLine::Room + 2); }

  explicit ColumnLines(char* room) : start_(room), at_(room) {}
  // The line `layout` lays out on a ColumnLine.
  template <class Layout>
  ColumnLines& Line(Layout layout) {
    if (at_ == nullptr) return *this;
    ColumnLine line(at_);
    layout(line);
    if (!line.Fits()) {
      at_ = nullptr;
      return *this;
    }
    return Ended(line.Length());
  }
  // An empty line.
  ColumnLines& Blank() { return at_ != nullptr ? Ended(0) : *this; }
  // The bytes of the block, or 0 when a line did not fit.
  size_t Length() const { return at_ != nullptr ? static_cast<size_t>(at_ - start_) : 0; }

 private:
  ColumnLines& Ended(size_t length) {
    at_ += length;
    *at_++ = '\r';
    *at_++ = '\n';
    return *this;
  }
  char* start_;
  char* at_;
};
