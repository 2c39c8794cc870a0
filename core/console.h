// The virtual 25x80 screen and the print items shared with the printer.
//
// Every character the program shows goes through Console into its cell array; the
// terminal backend only presents that array, and tests read the same array.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/numfmt.h"
#include "core/terminal.h"

class Platform;

// A number print item's characters: the free format and the one space after it.
template <class Number>
size_t NumberItemInto(char* out, Number value) {
  const size_t n = FreeFormatInto(out, value);
  out[n] = ' ';
  return n + 1;
}

// A print statement's items: texts, numbers, the at-column-n and n-spaces steps, and
// the line end. The screen and the printer differ only in where characters go.
class PrintTarget {
 public:
  virtual ~PrintTarget() = default;

  PrintTarget& Text(std::string_view text);
  // A record's text field: its first `width` characters, NULs shown as spaces.
  PrintTarget& Field(std::string_view field, size_t width);
  // Free-format numbers followed by one space, as a number print item is.
  PrintTarget& Number(long value);
  PrintTarget& Number(float value);
  // A number through a numeric template; no space follows.
  PrintTarget& Using(const NumericTemplate& tmpl, double value);
  PrintTarget& Using(std::string_view tmpl, double value) { return Using(NumericTemplate(tmpl), value); }
  // A text through the string-field template.
  PrintTarget& UsingString(std::string_view tmpl, std::string_view text);
  // Forward to column n; past it already, first to the next line.
  PrintTarget& Tab(int column);
  PrintTarget& Spaces(int n);
  PrintTarget& LineEnd();

  // The print column, 1 to 80; 81 right after a character in column 80.
  int Column() const { return pendingWrap_ ? 81 : column_; }

 protected:
  // Puts one character at the print position and advances it.
  virtual void PutAt(uint8_t ch) = 0;
  // Puts characters that all fit on the line from the print position on, as PutAt
  // would one by one; the caller advances the column.
  virtual void PutRun(std::string_view run) {
    for (char c : run) {
      PutAt(static_cast<uint8_t>(c));
      ++column_;
    }
  }
  // n spaces that fit on the line, as PutRun would put them.
  virtual void PutBlanks(int n);
  // Column 1 of the next line.
  virtual void NewLine() = 0;

  void Put(uint8_t ch);
  int column_ = 1;
  // A target that keeps its characters in memory (the printer) lends the free room of
  // its buffer: an item that fits on the line and in that room is copied straight in,
  // without a call per item, as a report of megabytes needs. Unlent, every item goes
  // through PutRun and PutBlanks.
  char* room_ = nullptr;
  char* roomEnd_ = nullptr;
  // Set after a character in column 80: the next character wraps, and a line end only
  // ends this line (no empty line), as terminals and printers do.
  bool pendingWrap_ = false;

 private:
  // Characters, or n blanks, that fit on the line: into the lent room, or put.
  void Run(std::string_view run);
  void Blanks(int n);
  template <class Format>
  PrintTarget& Formatted(Format format);
};

struct InputOptions {
  bool questionMark = true;  // "? " after the prompt
  bool stayOnLine = false;   // no line end after ENTER
  // Esc ends the input as the question's way out: the line reads empty, a numeric target
  // is left as it was, and Escaped() is true until the next input.
  bool escape = false;
};

class Console : public PrintTarget {
 public:
  explicit Console(Terminal& terminal);

  // Fills the screen with spaces in the current colour; cursor to row 1, column 1.
  void Cls();
  void Color(int foreground, int background);
  void Foreground(int foreground);
  void Background(int background);
  void Locate(int row, int column);
  // Locate, then print items: con.At(5, 17).Text("NAME-").LineEnd();
  Console& At(int row, int column) {
    Locate(row, column);
    return *this;
  }

  // Keyboard.
  std::string WaitKey();
  // Called before every key wait, so that what a report printed so far is in the
  // printer file while the user is asked something.
  void SetBeforeKeyWait(std::function<void()> call) { beforeKeyWait_ = std::move(call); }
  // Called when the key has come (the reads another terminal's commit waits for are
  // taken again).
  void SetAfterKeyWait(std::function<void()> call) { afterKeyWait_ = std::move(call); }
  // Both at once for `owner`, and taken away only by the same owner: the owner that
  // comes after another on this console keeps its own when the first one goes.
  void SetKeyWaits(const void* owner, std::function<void()> before, std::function<void()> after) {
    keyWaitsOwner_ = owner;
    beforeKeyWait_ = std::move(before);
    afterKeyWait_ = std::move(after);
  }
  void DropKeyWaits(const void* owner) {
    if (owner != keyWaitsOwner_) return;
    SetKeyWaits(nullptr, nullptr, nullptr);
  }
  // A key if one comes within `milliseconds`, otherwise "".
  std::string PollKey(int milliseconds);
  // Whether the next key wait will find its key already typed.
  bool KeyWaiting() { return terminal_.KeyWaiting(); }
  static int KeyCode(const std::string& key);
  // "Press any Key to Go On" in colour 4 on 7, then one key.
  void WaitAnyKey();
  void Beep();

  // The prompt, "? " unless told otherwise, then an edited line. Numeric targets ask
  // again after "Redo from start" when the line is not a number of their range.
  std::string PromptInput(std::string_view prompt, InputOptions options = {});
  void PromptInput(std::string_view prompt, std::string& target, InputOptions options = {});
  void PromptInput(std::string_view prompt, int16_t& target, InputOptions options = {});
  void PromptInput(std::string_view prompt, int32_t& target, InputOptions options = {});
  void PromptInput(std::string_view prompt, float& target, InputOptions options = {});
  void PromptInput(std::string_view prompt, double& target, InputOptions options = {});
  // Whether the last input was ended by Esc (asked with InputOptions::escape).
  bool Escaped() const { return escaped_; }

  // Hands the terminal to a command through the platform and takes it back.
  int RunCommand(Platform& platform, const std::string& command);

  // Presents the cells to the terminal; done before every key wait.
  void Refresh();

  // What is on the screen (rows and columns from 1).
  const ScreenCells& Cells() const { return cells_; }
  // Puts cells kept from Cells() back whole (after a message drawn over them, or a frame
  // drawn before), the cursor at row, column.
  void Restore(const ScreenCells& cells, int row, int column);
  uint8_t CharAt(int row, int column) const { return cells_[row - 1][column - 1].ch; }
  uint8_t AttrAt(int row, int column) const { return cells_[row - 1][column - 1].attr; }
  std::string RowText(int row) const;
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  uint8_t Attribute() const { return attr_; }
  // How often rows 1 to 24 have scrolled up so far: a screen that must stay in place
  // compares it before and after a question.
  long Scrolls() const { return scrolls_; }

  static constexpr int MaxInputLength = 255;

 protected:
  void PutAt(uint8_t ch) override;
  void PutRun(std::string_view run) override;
  void PutBlanks(int n) override;
  void NewLine() override;

 private:
  std::string ReadLine(bool escape);
  template <class T>
  void PromptNumber(std::string_view prompt, T& target, double low, double high, bool round,
                    InputOptions options);
  void ScrollUp();
  void UpdateAttribute();

  Terminal& terminal_;
  ScreenCells cells_{};
  int row_ = 1;
  int foreground_ = 7;
  int background_ = 0;
  uint8_t attr_ = 0x07;
  bool escaped_ = false;
  long scrolls_ = 0;  // lets the line editor follow its echo when the screen scrolls
  std::function<void()> beforeKeyWait_;
  std::function<void()> afterKeyWait_;
  const void* keyWaitsOwner_ = nullptr;
};
