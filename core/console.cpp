#include "core/console.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>
#include <vector>

#include "core/numfmt.h"
#include "core/platform.h"

// ---- print items, shared with the printer ----

void PrintTarget::Put(uint8_t ch) {
  if (pendingWrap_) {
    pendingWrap_ = false;
    NewLine();
  }
  PutAt(ch);
  if (column_ == 80) {
    pendingWrap_ = true;
  } else {
    ++column_;
  }
}

void PrintTarget::Run(std::string_view run) {
  if (room_ != nullptr && run.size() <= static_cast<size_t>(roomEnd_ - room_)) {
    std::memcpy(room_, run.data(), run.size());
    room_ += run.size();
    column_ += static_cast<int>(run.size());
    return;
  }
  const int start = column_;
  PutRun(run);
  column_ = start + static_cast<int>(run.size());
}

void PrintTarget::Blanks(int n) {
  if (room_ != nullptr && n <= roomEnd_ - room_) {
    std::memset(room_, ' ', static_cast<size_t>(n));
    room_ += n;
    column_ += n;
    return;
  }
  const int start = column_;
  PutBlanks(n);
  column_ = start + n;
}

// As Put character by character, a line's worth at a time: a report prints megabytes.
PrintTarget& PrintTarget::Text(std::string_view text) {
  // Most items fit on the line and leave room after them: one run, no wrap to watch.
  if (!pendingWrap_ && text.size() < static_cast<size_t>(81 - column_)) {
    Run(text);
    return *this;
  }
  while (!text.empty()) {
    if (pendingWrap_) {
      Put(static_cast<uint8_t>(text.front()));
      text.remove_prefix(1);
      continue;
    }
    const size_t n = std::min(static_cast<size_t>(81 - column_), text.size());
    Run(text.substr(0, n));
    if (column_ == 81) {
      column_ = 80;
      pendingWrap_ = true;
    }
    text.remove_prefix(n);
  }
  return *this;
}

PrintTarget& PrintTarget::Field(std::string_view field, size_t width) {
  field = field.substr(0, width);
  if (field.find('\0') == std::string_view::npos) return Text(field);
  std::string shown(field);
  std::replace(shown.begin(), shown.end(), '\0', ' ');
  return Text(shown);
}

// A number formatted by `format` (into a buffer of NumberRoom + 1, returning the
// length), printed as a text item. With room lent it is formatted straight into the
// room and kept there when it fits on the line, saving a copy per number.
template <class Format>
PrintTarget& PrintTarget::Formatted(Format format) {
  char buf[NumberRoom + 1];
  if (!pendingWrap_ && room_ != nullptr && roomEnd_ - room_ > static_cast<std::ptrdiff_t>(NumberRoom)) {
    const size_t n = format(room_);
    if (n < static_cast<size_t>(81 - column_)) {
      room_ += n;
      column_ += static_cast<int>(n);
      return *this;
    }
    std::memcpy(buf, room_, n);
    return Text(std::string_view(buf, n));
  }
  return Text(std::string_view(buf, format(buf)));
}

PrintTarget& PrintTarget::Number(long value) {
  return Formatted([value](char* out) { return NumberItemInto(out, value); });
}

PrintTarget& PrintTarget::Number(float value) {
  return Formatted([value](char* out) { return NumberItemInto(out, value); });
}

PrintTarget& PrintTarget::Using(const NumericTemplate& tmpl, double value) {
  return Formatted([&tmpl, value](char* out) { return FormatWithTemplateInto(out, tmpl, value); });
}

PrintTarget& PrintTarget::UsingString(std::string_view tmpl, std::string_view text) {
  return Text(FormatStringField(tmpl, text));
}

PrintTarget& PrintTarget::Tab(int column) {
  // The common case, a column further on the same line: one run of blanks.
  if (!pendingWrap_ && column_ < column && column <= 80) {
    Blanks(column - column_);
    return *this;
  }
  if (Column() > column) {
    pendingWrap_ = false;
    NewLine();
  }
  while (Column() < column) Spaces(column - Column());
  return *this;
}

namespace {
constexpr std::string_view BlankLine =
    "                                                                                ";
}  // namespace

void PrintTarget::PutBlanks(int n) { PutRun(BlankLine.substr(0, static_cast<size_t>(n))); }

PrintTarget& PrintTarget::Spaces(int n) {
  if (n > 0 && !pendingWrap_ && n < 81 - column_) {
    Blanks(n);
    return *this;
  }
  for (; n > 0; n -= 80) Text(BlankLine.substr(0, static_cast<size_t>(std::min(n, 80))));
  return *this;
}

PrintTarget& PrintTarget::LineEnd() {
  pendingWrap_ = false;
  NewLine();
  return *this;
}

// ---- the screen ----

Console::Console(Terminal& terminal) : terminal_(terminal) {
  for (auto& row : cells_) row.fill(Cell{' ', attr_});
}

void Console::UpdateAttribute() {
  attr_ = static_cast<uint8_t>((background_ % 8) * 16 + (foreground_ % 16) + (foreground_ >= 16 ? 128 : 0));
}

void Console::Color(int foreground, int background) {
  foreground_ = foreground;
  background_ = background;
  UpdateAttribute();
}

void Console::Foreground(int foreground) {
  foreground_ = foreground;
  UpdateAttribute();
}

void Console::Background(int background) {
  background_ = background;
  UpdateAttribute();
}

void Console::Cls() {
  // Row by row from the first: the screen is cleared for every page of a report.
  cells_[0].fill(Cell{' ', attr_});
  for (size_t r = 1; r < cells_.size(); ++r) cells_[r] = cells_[0];
  Locate(1, 1);
}

void Console::Locate(int row, int column) {
  row_ = std::clamp(row, 1, ScreenRows);
  column_ = std::clamp(column, 1, ScreenCols);
  pendingWrap_ = false;
}

void Console::PutAt(uint8_t ch) { cells_[row_ - 1][column_ - 1] = Cell{ch, attr_}; }

namespace {

// Cells of one colour from `chars`, or blanks when it is null: a run at once, not a call
// per cell, as a screen is drawn again after every key.
void FillCells(Cell* at, const char* chars, size_t n, uint8_t attr) {
  size_t i = 0;
  static_assert(std::is_trivially_copyable_v<Cell>);
  if constexpr (std::endian::native == std::endian::little && sizeof(Cell) == 2) {
    const uint64_t attrs = uint64_t{attr} * 0x0100010001000100;
    if (!chars) {
      // Four blank cells a store.
      const uint64_t blanks = attrs | 0x0020002000200020;
      for (; i + 4 <= n; i += 4) std::memcpy(static_cast<void*>(at + i), &blanks, 8);
      return static_cast<void>(std::fill(at + i, at + n, Cell{' ', attr}));
    }
    // Four characters at a time, each spread to the low byte of its cell beside the
    // attribute: a store per four cells, not two per cell.
    auto spread = [attrs](uint32_t four) {
      uint64_t x = four;
      x = (x | x << 16) & 0x0000FFFF0000FFFF;
      x = (x | x << 8) & 0x00FF00FF00FF00FF;
      return x | attrs;
    };
    for (; i + 4 <= n; i += 4) {
      uint32_t four;
      std::memcpy(&four, chars + i, 4);
      const uint64_t cells = spread(four);
      std::memcpy(static_cast<void*>(at + i), &cells, 8);
    }
  }
  if (!chars) return static_cast<void>(std::fill(at + i, at + n, Cell{' ', attr}));
  for (; i < n; ++i) at[i] = Cell{static_cast<uint8_t>(chars[i]), attr};
}

}  // namespace

// The caller has made sure that the run fits on the line.
void Console::PutRun(std::string_view run) {
  FillCells(&cells_[row_ - 1][column_ - 1], run.data(),
            std::min(run.size(), static_cast<size_t>(81 - column_)), attr_);
}

void Console::PutBlanks(int n) {
  FillCells(&cells_[row_ - 1][column_ - 1], nullptr, static_cast<size_t>(std::clamp(n, 0, 81 - column_)),
            attr_);
}

void Console::ScrollUp() {
  for (int r = 0; r < 23; ++r) cells_[r] = cells_[r + 1];
  cells_[23].fill(Cell{' ', attr_});
  ++scrolls_;
}

void Console::NewLine() {
  column_ = 1;
  // Rows 1 to 24 scroll; row 25 is reached only by moving the cursor there.
  if (row_ == 24) {
    ScrollUp();
  } else if (row_ < 24) {
    ++row_;
  }
}

std::string Console::RowText(int row) const {
  std::string s;
  for (const Cell& c : cells_[row - 1]) s += static_cast<char>(c.ch);
  return s;
}

void Console::Refresh() { terminal_.Present(cells_, row_, pendingWrap_ ? 80 : column_); }

std::string Console::WaitKey() {
  if (beforeKeyWait_) beforeKeyWait_();
  Refresh();
  std::string key = terminal_.ReadKey();
  if (afterKeyWait_) afterKeyWait_();
  return key;
}

std::string Console::PollKey(int milliseconds) {
  Refresh();
  return terminal_.PollKey(milliseconds);
}

void Console::Restore(const ScreenCells& cells, int row, int column) {
  cells_ = cells;
  Locate(row, column);
}

int Console::KeyCode(const std::string& key) { return key.empty() ? 0 : static_cast<uint8_t>(key.back()); }

void Console::WaitAnyKey() {
  Color(4, 7);
  Text("Press any Key to Go On");
  WaitKey();
}

void Console::Beep() { terminal_.Beep(); }

int Console::RunCommand(Platform& platform, const std::string& command) {
  terminal_.Suspend();
  int status = platform.RunCommand(command);
  terminal_.Resume();
  return status;
}

// The line editor: echo at the cursor by the print rules, backspace takes back the last
// character wherever the echo put it (also across a wrap or a scroll).
std::string Console::ReadLine(bool escape) {
  struct Spot {
    int row, column;
    bool pending;
    long scrolls;
  };
  std::string line;
  std::vector<Spot> spots;
  for (;;) {
    std::string key = WaitKey();
    if (key.empty()) continue;
    if (key.size() > 1) continue;  // extended keys do not edit
    uint8_t ch = static_cast<uint8_t>(key[0]);
    if (ch == 13) return line;
    if (ch == 27 && escape) {
      escaped_ = true;
      return "";
    }
    if (ch == 8) {
      if (line.empty()) continue;
      Spot s = spots.back();
      spots.pop_back();
      line.pop_back();
      int row = s.row - static_cast<int>(scrolls_ - s.scrolls);
      if (row < 1) continue;  // scrolled off the top: nothing left to blank
      row_ = row;
      column_ = s.column;
      pendingWrap_ = s.pending;
      // Blank the character the echo put after this spot.
      int r = row_, c = column_;
      if (pendingWrap_) {
        r = row_ + 1;
        c = 1;
      }
      if (r <= ScreenRows) cells_[r - 1][c - 1] = Cell{' ', attr_};
      continue;
    }
    if (ch < 32 || ch == 127) continue;
    if (line.size() >= MaxInputLength) {
      Beep();
      continue;
    }
    spots.push_back(Spot{row_, column_, pendingWrap_, scrolls_});
    line += static_cast<char>(ch);
    Put(ch);
  }
}

std::string Console::PromptInput(std::string_view prompt, InputOptions options) {
  Text(prompt);
  if (options.questionMark) Text("? ");
  escaped_ = false;
  std::string line = ReadLine(options.escape);
  if (!options.stayOnLine) LineEnd();
  size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  size_t last = line.find_last_not_of(' ');
  return line.substr(first, last - first + 1);
}

void Console::PromptInput(std::string_view prompt, std::string& target, InputOptions options) {
  target = PromptInput(prompt, options);
}

template <class T>
void Console::PromptNumber(std::string_view prompt, T& target, double low, double high, bool round,
                           InputOptions options) {
  for (;;) {
    std::optional<double> v = ParseNumber(PromptInput(prompt, options));
    if (escaped_) return;
    if (v) {
      double value = round ? RoundHalfEven(*v) : *v;
      if (value >= low && value <= high) {
        target = static_cast<T>(value);
        return;
      }
    }
    // On a line of its own even when the input stayed on its line.
    if (options.stayOnLine) LineEnd();
    Text("Redo from start").LineEnd();
  }
}

void Console::PromptInput(std::string_view prompt, int16_t& target, InputOptions options) {
  PromptNumber(prompt, target, -32768, 32767, true, options);
}

void Console::PromptInput(std::string_view prompt, int32_t& target, InputOptions options) {
  PromptNumber(prompt, target, -2147483648.0, 2147483647.0, true, options);
}

void Console::PromptInput(std::string_view prompt, float& target, InputOptions options) {
  PromptNumber(prompt, target, -3.4028234663852886e38, 3.4028234663852886e38, false, options);
}

void Console::PromptInput(std::string_view prompt, double& target, InputOptions options) {
  PromptNumber(prompt, target, -1.7976931348623157e308, 1.7976931348623157e308, false, options);
}
