// The cell array replayed to a real terminal, and the terminal's keys turned into the
// key strings of the PC keyboard. The only file that includes curses.
#include "core/terminal_curses.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string_view>

#include "core/cp437.h"
#include "core/platform.h"

namespace {

// The program uses rows 1 to 24; row 25 is shown when the terminal has it.
constexpr int MinRows = 24;

// A terminal answering only with errors has gone away; give up after this many in a row.
constexpr int MaxReadErrors = 100;

// CGA numbers its colours blue-green-red from bit 0, curses red-green-blue.
constexpr std::array<short, 8> CgaToCurses = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                              COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Key sequences that the terminal description of one terminal leaves out but another
// terminal sends for the same key (xterm, the VT220 family, screen/tmux, the Linux console).
struct KeySequences {
  int key;
  std::array<const char*, 4> sequences;  // null after the last
};
const KeySequences ExtraSequences[] = {
    {KEY_F(1), {"\033OP", "\033[11~", "\033[[A"}},
    {KEY_F(2), {"\033OQ", "\033[12~", "\033[[B"}},
    {KEY_F(3), {"\033OR", "\033[13~", "\033[[C"}},
    {KEY_F(4), {"\033OS", "\033[14~", "\033[[D"}},
    {KEY_F(5), {"\033[15~", "\033[[E"}},
    {KEY_F(6), {"\033[17~"}},
    {KEY_F(7), {"\033[18~"}},
    {KEY_F(8), {"\033[19~"}},
    {KEY_F(9), {"\033[20~"}},
    {KEY_F(10), {"\033[21~"}},
    {KEY_F(11), {"\033[23~"}},
    {KEY_F(12), {"\033[24~"}},
    {KEY_HOME, {"\033[H", "\033OH", "\033[1~", "\033[7~"}},
    {KEY_END, {"\033[F", "\033OF", "\033[4~", "\033[8~"}},
    {KEY_UP, {"\033[A", "\033OA"}},
    {KEY_DOWN, {"\033[B", "\033OB"}},
    {KEY_RIGHT, {"\033[C", "\033OC"}},
    {KEY_LEFT, {"\033[D", "\033OD"}},
    {KEY_IC, {"\033[2~"}},
    {KEY_DC, {"\033[3~"}},
    {KEY_PPAGE, {"\033[5~"}},
    {KEY_NPAGE, {"\033[6~"}},
};

std::string Extended(uint8_t scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }

// Alt+letter and Alt+digit arrive as ESC and the character; the PC keyboard gave them
// scan codes of their own (Alt+Q 16 ... Alt+M 50, Alt+1 120 ... Alt+0 129), which no
// screen acts on, so they are answered like any key without an action. 0: not one.
uint8_t AltScanCode(wint_t ch) {
  static constexpr std::string_view rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr uint8_t firsts[] = {16, 30, 44};
  if (ch >= 'A' && ch <= 'Z') ch = ch - 'A' + 'a';
  for (int r = 0; r < 3; ++r) {
    size_t at = rows[r].find(static_cast<char>(ch));
    if (ch < 128 && at != std::string_view::npos) return static_cast<uint8_t>(firsts[r] + at);
  }
  if (ch >= '1' && ch <= '9') return static_cast<uint8_t>(120 + (ch - '1'));
  if (ch == '0') return 129;
  return 0;
}

// The PC key string of a curses key code; empty for keys the PC keyboard did not have.
std::string PcKey(int key) {
  if (key >= KEY_F(1) && key <= KEY_F(10)) return Extended(static_cast<uint8_t>(scan::F1 + key - KEY_F(1)));
  switch (key) {
    case KEY_BACKSPACE: return "\b";
    case KEY_ENTER: return "\r";
    case KEY_F(11): return Extended(133);
    case KEY_F(12): return Extended(134);
    case KEY_HOME:
    case KEY_A1:
    case KEY_FIND: return Extended(scan::Home);
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT: return Extended(scan::End);
    case KEY_PPAGE:
    case KEY_A3: return Extended(scan::PgUp);
    case KEY_NPAGE:
    case KEY_C3: return Extended(scan::PgDn);
    case KEY_UP: return Extended(scan::Up);
    case KEY_DOWN: return Extended(scan::Down);
    case KEY_LEFT: return Extended(scan::Left);
    case KEY_RIGHT: return Extended(scan::Right);
    case KEY_IC: return Extended(scan::Ins);
    case KEY_DC: return Extended(scan::Del);
    default: return "";
  }
}

// The PC key string of a typed character; empty when it has no code page 437 byte.
std::string TypedKey(wint_t ch) {
  switch (ch) {
    case 10:
    case 13: return "\r";
    case 8:
    case 127: return "\b";
    case 0: return "";
    default: break;
  }
  if (ch < 32) return std::string(1, static_cast<char>(ch));
  std::optional<uint8_t> byte = UnicodeToCp437(static_cast<char32_t>(ch));
  return byte ? std::string(1, static_cast<char>(*byte)) : "";
}

bool HasCapability(const char* name) {
  const char* s = tigetstr(name);
  return s != nullptr && s != reinterpret_cast<const char*>(-1);
}

}  // namespace

struct CursesTerminal::State {
  enum class Colours { None, Eight, Sixteen };

  SCREEN* screen = nullptr;
  bool utf8 = false;
  Colours colours = Colours::None;
  // Colour pairs are made as combinations first appear: eight-colour terminals offer
  // 63 pairs, one fewer than the 64 combinations, and no screen uses them all.
  std::array<short, 16 * 8> pairs{};
  short nextPair = 1;

  // What the terminal shows, once `shown` is set: a screen that changes a few cells
  // sends only those, and one that changes nothing sends nothing.
  ScreenCells last{};
  bool shown = false;
  int cursorRow = 1, cursorCol = 1;
  int shownRow = 0, shownCol = 0;  // where the terminal's cursor was last put
  bool tooSmall = false;

  ~State() {
    if (screen) {
      endwin();
      delscreen(screen);
    }
  }

  short Pair(short fg, short bg) {
    short& p = pairs[fg * 8 + bg];
    if (p == 0) {
      if (nextPair < COLOR_PAIRS && init_pair(nextPair, fg, bg) == OK) {
        p = nextPair++;
      } else {
        // Out of pairs: the right background matters more than the right letters.
        for (short f = 0; f < 16 && p == 0; ++f) p = pairs[f * 8 + bg];
        if (p == 0) p = 1;
      }
    }
    return p;
  }

  // The curses attributes and colour pair of an attribute byte.
  void Style(uint8_t attr, attr_t& attrs, short& pair) {
    int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    attrs = (attr & 0x80) ? A_BLINK : A_NORMAL;
    pair = 0;
    switch (colours) {
      case Colours::Sixteen:
        pair = Pair(static_cast<short>(CgaToCurses[fg & 7] + (fg & 8)), CgaToCurses[bg]);
        break;
      case Colours::Eight:
        pair = Pair(CgaToCurses[fg & 7], CgaToCurses[bg]);
        if (fg & 8) attrs |= A_BOLD;
        break;
      case Colours::None:
        if (bg != 0) attrs |= A_REVERSE;
        if (fg & 8) attrs |= A_BOLD;
        break;
    }
  }

  void PutCell(int row, int col, const Cell& cell) {
    attr_t attrs;
    short pair;
    Style(cell.attr, attrs, pair);
    // The bottom-right cell reports ERR because the cursor cannot move past it; it is drawn.
    if (utf8) {
      wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
      cchar_t cc;
      setcchar(&cc, text, attrs, pair, nullptr);
      mvwadd_wch(stdscr, row, col, &cc);
    } else {
      mvwaddch(stdscr, row, col, Fallback(cell.ch) | attrs | COLOR_PAIR(pair));
    }
  }

  // Without Unicode, the terminal's own line and block characters stand in for the
  // frames; ncurses falls back to ASCII itself where the terminal has none.
  static chtype Fallback(uint8_t ch) {
    // Bytes 176 to 223 as VT100 line-drawing letters: shades, lines, corners, tees, blocks.
    static constexpr char Lines[] = "aaaxuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl00000";
    static_assert(sizeof(Lines) == 223 - 176 + 2);
    if (ch >= 176 && ch <= 223) return NCURSES_ACS(Lines[ch - 176]);
    return static_cast<unsigned char>(Cp437ToAscii(ch));
  }

  void ShowSizeNotice() {
    werase(stdscr);
    char text[96];
    std::snprintf(text, sizeof text, "Please make this window at least 80 x %d (now %d x %d).", MinRows, COLS,
                  LINES);
    mvwaddnstr(stdscr, 0, 0, text, std::max(COLS - 1, 0));
    wmove(stdscr, 0, 0);
    wrefresh(stdscr);
  }

  void Draw() {
    tooSmall = LINES < MinRows || COLS < ScreenCols;
    if (tooSmall) {
      ShowSizeNotice();
      return;
    }
    // Whatever lies outside the 25x80 screen of a larger window stays blank.
    werase(stdscr);
    int rows = std::min(LINES, ScreenRows);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < ScreenCols; ++c) PutCell(r, c, last[r][c]);
    }
    shown = true;
    MoveCursorAndRefresh();
  }

  void MoveCursorAndRefresh() {
    shownRow = cursorRow;
    shownCol = cursorCol;
    int rows = std::min(LINES, ScreenRows);
    wmove(stdscr, std::clamp(cursorRow, 1, rows) - 1, std::clamp(cursorCol, 1, ScreenCols) - 1);
    wrefresh(stdscr);
  }

  // The cells that differ from what the terminal shows, and the cursor. Rows compare as
  // bytes: a cell is its two bytes.
  static_assert(sizeof(Cell) == 2);
  void Update(const ScreenCells& cells) {
    if (!shown || tooSmall) {
      last = cells;
      Draw();
      return;
    }
    int rows = std::min(LINES, ScreenRows);
    bool changed = false;
    // Rows beyond a 24-row terminal are kept too, for the next full drawing.
    for (int r = 0; r < ScreenRows; ++r) {
      if (std::memcmp(cells[r].data(), last[r].data(), sizeof last[r]) == 0) continue;
      if (r < rows) {
        changed = true;
        for (int c = 0; c < ScreenCols; ++c) {
          if (cells[r][c] != last[r][c]) PutCell(r, c, cells[r][c]);
        }
      }
      last[r] = cells[r];
    }
    // Nothing to send: not even the refresh, which costs system calls of its own.
    if (!changed && cursorRow == shownRow && cursorCol == shownCol) return;
    MoveCursorAndRefresh();
  }

  void RegisterKeySequences() {
    for (const KeySequences& k : ExtraSequences) {
      for (const char* sequence : k.sequences) {
        if (sequence && key_defined(sequence) == 0) define_key(sequence, k.key);
      }
    }
  }

  // One character or key code, as get_wch reports it. Outside a UTF-8 locale curses
  // would wait for the rest of a multibyte character that never comes, and swallow the
  // keys after it; there each byte is a character of the locale's own set.
  int Read(wint_t& ch) {
    if (utf8) return wget_wch(stdscr, &ch);
    int c = wgetch(stdscr);
    if (c == ERR) return ERR;
    if (c >= KEY_MIN) {
      ch = static_cast<wint_t>(c);
      return KEY_CODE_YES;
    }
    ch = c < 0x80 ? static_cast<wint_t>(c) : btowc(c);
    if (ch == WEOF) ch = 0;  // no character: dropped like any unmappable one
    return OK;
  }

  void Unread(wint_t ch) {
    if (utf8) {
      unget_wch(static_cast<wchar_t>(ch));
    } else {
      ungetch(static_cast<int>(ch));
    }
  }

  // After an ESC that curses did not recognise as the start of a key: the rest of the
  // sequence, if any, is already waiting. A lone ESC is the ESC key.
  // After an ESC: true when more followed it, which is then skipped, or for an Alt key
  // given in `altKey`.
  bool SkipUnknownSequence(std::string& altKey) {
    wtimeout(stdscr, 0);
    wint_t ch;
    int r = Read(ch);
    bool sequence = r != ERR;
    // ESC O starts a key sequence of some terminals, never Alt+O.
    if (r == OK && ch != 'O' && AltScanCode(ch)) {
      altKey = Extended(AltScanCode(ch));
    } else if (r == OK && ch == 27) {
      // A second ESC is a key of its own.
      Unread(ch);
      sequence = false;
    } else if (r == OK && (ch == '[' || ch == 'O')) {
      bool csi = ch == '[';
      // The bytes of one sequence arrive together; give stragglers a moment.
      wtimeout(stdscr, 50);
      for (int n = 0; n < 32 && Read(ch) == OK; ++n) {
        if (!csi || (ch >= 0x40 && ch <= 0x7E)) break;
      }
    }
    wtimeout(stdscr, -1);
    return sequence;
  }
};

std::unique_ptr<CursesTerminal> CursesTerminal::Open(std::string& error) {
  std::setlocale(LC_ALL, "");
  // Only the character set comes from the locale: numbers are always read and written
  // with a decimal point.
  std::setlocale(LC_NUMERIC, "C");
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "needs a terminal: standard input and output must both be one";
    return nullptr;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    error = "TERM is not set; set it to the type of this terminal (for example TERM=xterm)";
    return nullptr;
  }
  return OpenOn(term, stdout, stdin, error);
}

std::unique_ptr<CursesTerminal> CursesTerminal::OpenOn(const char* term, FILE* out, FILE* in,
                                                       std::string& error) {
  auto state = std::make_unique<State>();
  state->screen = newterm(term, out, in);
  if (state->screen == nullptr) {
    error = std::string("unknown terminal type \"") + term + "\" (TERM)";
    return nullptr;
  }
  if (!HasCapability("cup")) {
    error = std::string("terminal type \"") + term + "\" cannot position the cursor";
    return nullptr;  // the state's destructor hands the terminal back
  }
  const char* codeset = nl_langinfo(CODESET);
  state->utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;

  cbreak();
  noecho();
  keypad(stdscr, TRUE);
  set_escdelay(50);  // the default second makes ESC feel dead
  state->RegisterKeySequences();

  if (has_colors() && start_color() == OK) {
    if (COLORS >= 16 && COLOR_PAIRS > 16 * 8) {
      state->colours = State::Colours::Sixteen;
    } else if (COLORS >= 8) {
      state->colours = State::Colours::Eight;
    }
  }
  if (state->colours != State::Colours::None) {
    // Cleared areas in light grey on black, as the screen starts.
    wbkgdset(stdscr, ' ' | COLOR_PAIR(state->Pair(COLOR_WHITE, COLOR_BLACK)));
  }
  for (auto& row : state->last) row.fill(Cell{});
  return std::unique_ptr<CursesTerminal>(new CursesTerminal(std::move(state)));
}

CursesTerminal::CursesTerminal(std::unique_ptr<State> state) : state_(std::move(state)) {}

CursesTerminal::~CursesTerminal() = default;

void CursesTerminal::Present(const ScreenCells& cells, int cursorRow, int cursorCol) {
  state_->cursorRow = cursorRow;
  state_->cursorCol = cursorCol;
  state_->Update(cells);
}

std::string CursesTerminal::PollKey(int milliseconds) {
  wtimeout(stdscr, milliseconds);
  wint_t ch;
  int r = state_->Read(ch);
  wtimeout(stdscr, -1);
  if (r == ERR) return "";
  // Put back, for the one reading of keys that knows every sequence.
  if (r == KEY_CODE_YES)
    ungetch(static_cast<int>(ch));
  else
    state_->Unread(ch);
  return ReadKey();
}

std::string CursesTerminal::ReadKey() {
  int errors = 0;
  for (;;) {
    wint_t ch;
    int r = state_->Read(ch);
    if (r == ERR) {
      if (++errors >= MaxReadErrors) throw FatalError("Device I/O error");
      continue;
    }
    errors = 0;
    std::string key;
    if (r == KEY_CODE_YES) {
      if (ch == KEY_RESIZE) {
        state_->Draw();
        continue;
      }
      key = PcKey(static_cast<int>(ch));
    } else if (ch == 27) {
      std::string alt;
      if (state_->SkipUnknownSequence(alt) && alt.empty()) continue;
      key = alt.empty() ? "\x1b" : alt;
    } else {
      key = TypedKey(ch);
      // A character code page 437 has no byte for cannot be stored: say so.
      if (key.empty() && ch != 0) {
        beep();
        continue;
      }
    }
    // Keys typed at the "make this window larger" notice would act on a screen that the
    // user cannot see.
    if (key.empty() || state_->tooSmall) continue;
    return key;
  }
}

void CursesTerminal::Beep() { beep(); }

void CursesTerminal::Suspend() {
  def_prog_mode();
  endwin();
}

void CursesTerminal::Resume() {
  reset_prog_mode();
  // The command wrote over the screen behind curses' back: paint it all again.
  clearok(curscr, TRUE);
  state_->Draw();
}
