// The cell array replayed to a real terminal, and the terminal's keys turned into the
// key strings of the PC keyboard. The only file that includes curses.
#include "core/terminal_curses.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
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

// A terminfo string as the terminal takes it: empty when the terminal lacks it, and
// without its padding ("$<5>"), which a terminal that keeps up with its line needs not.
std::string Unpadded(const char* s) {
  std::string out;
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return out;
  for (; *s; ++s) {
    if (s[0] == '$' && s[1] == '<') {
      const char* close = std::strchr(s, '>');
      if (close != nullptr) {
        s = close;
        continue;
      }
    }
    out += *s;
  }
  return out;
}

std::string Capability(const char* name) { return Unpadded(tigetstr(name)); }

// A parameterised capability with its arguments filled in; empty when the terminal lacks it.
std::string Formatted(const char* name, int a, int b = 0) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return "";
  return Unpadded(tiparm(s, a, b));
}

bool Flag(const char* name) { return tigetflag(name) > 0; }

// Bytes 176 to 223 as VT100 line-drawing letters: shades, lines, corners, tees, blocks.
constexpr char LineLetters[] = "aaaxuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl00000";
static_assert(sizeof(LineLetters) == 223 - 176 + 2);

// Where a terminal's line-drawing table (pairs: the VT100 letter, the terminal's
// character) gives `letter`; the last pair counts, as in curses.
size_t LineDrawingAt(const std::string& acsc, char letter) {
  size_t found = std::string::npos;
  for (size_t i = 0; i + 1 < acsc.size(); i += 2)
    if (acsc[i] == letter) found = i;
  return found;
}

// Curses's ASCII for a line-drawing letter the terminal lacks.
char AsciiLine(char letter) {
  switch (letter) {
    case 'a': return ':';
    case 'x': return '|';
    case 'q': return '-';
    case '0': return '#';
    default: return '+';  // corners, tees and the crossing
  }
}

}  // namespace

// The screen is replayed to the terminal by this file alone: curses keeps the terminal's
// modes, its description and its keys, and never draws. What the terminal shows is kept
// in `last`; an update compares the cells with it and sends what differs, laid out with
// the terminal's own strings, each formatted once, in one write.
//
// Between updates the terminal's attributes are its normal ones and its character set
// the ordinary one, as curses leaves them after a refresh of its own: curses, which ends
// the screen (endwin) and may take it up again, finds the terminal as it believes it.
struct CursesTerminal::State {
  enum class Colours { None, Eight, Sixteen };

  SCREEN* screen = nullptr;
  // Keys are read from a pad, which curses never refreshes from a read: a read from a
  // window it thinks changed would draw that window over the screen.
  WINDOW* keys = nullptr;
  bool utf8 = false;
  Colours colours = Colours::None;
  int outFd = STDOUT_FILENO;
  int inFd = STDIN_FILENO;

  // What the terminal shows, once `shown` is set: a screen that changes a few cells
  // sends only those, and one that changes nothing sends nothing.
  ScreenCells last{};
  bool shown = false;
  int cursorRow = 1, cursorCol = 1;
  int shownRow = 0, shownCol = 0;  // where the terminal's cursor was last put
  bool tooSmall = false;

  // The terminal's strings, as it takes them.
  std::string clearScreen, attributesOff, normal, enterAcs, exitAcs, exitAutoMargins, enterAutoMargins,
      insertOne, enterInsert, exitInsert, insertCharacters;
  bool autoMargins = false, backColourErase = false, normalEndsAcs = false;
  // From any attributes to those of an attribute byte: all off, then its own.
  std::array<std::string, 256> styles;
  // How a screen byte is sent: its characters, and whether they are of the terminal's
  // line-drawing set.
  struct Glyph {
    std::array<char, 4> bytes{};
    uint8_t size = 0;
    bool lineDrawing = false;
  };
  std::array<Glyph, 256> glyphs;
  // The cursor movement to each cell of the screen, formatted on first use.
  struct Movement {
    std::array<char, 22> bytes{};
    uint8_t size = 0;
  };
  std::array<Movement, ScreenRows * ScreenCols> movements;

  // What the terminal is in while an update is laid out: the attribute byte it shows in
  // (Normal: none), whether the line-drawing set is on, and where its cursor is (-1 when
  // not known: after the last column a terminal may have wrapped).
  static constexpr int Normal = -1;
  int style = Normal;
  enum class LineSet { Off, On, Unknown };
  LineSet lineDrawing = LineSet::Off;
  int atRow = -1, atCol = -1;
  std::string out;

  // Signals from the keyboard (Ctrl-Z, Ctrl-C) and from outside: what their handlers
  // need to know of this terminal.
  volatile std::sig_atomic_t writing = 0;        // an update is being laid out or sent
  volatile std::sig_atomic_t pendingSignal = 0;  // a signal that waits for it
  volatile std::sig_atomic_t handedOver = 1;     // curses or a command has the screen
  // The signals handled here, and what was done with each before.
  static constexpr std::array<int, 3> HandledSignals = {SIGTSTP, SIGINT, SIGTERM};
  std::array<struct sigaction, 3> previous{};
  std::array<bool, 3> handled{};

  ~State() {
    if (screen) {
      // A command may have the screen still (the run ended while it ran): it is left alone.
      if (!handedOver) HandOver();
      endwin();
      if (keys) delwin(keys);
      delscreen(screen);
    }
    RemoveSignalHandlers();
  }

  // The terminal a signal takes the screen from. A signal handler reaches it only
  // through a global; a process has one terminal.
  static inline std::atomic<State*> signalTarget{nullptr};

  // Installed before curses starts, for each signal whose default is in force, so that
  // curses installs none of its own: its handlers leave the screen through its own
  // picture of it, which is no longer what the terminal shows, and its stop handler
  // blocks the stop around every refresh.
  void InstallSignalHandlers() {
    signalTarget = this;
    for (size_t i = 0; i < HandledSignals.size(); ++i) {
      struct sigaction current {};
      if (sigaction(HandledSignals[i], nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
      struct sigaction mine {};
      mine.sa_handler = HandledSignals[i] == SIGTSTP ? OnStop : OnEnd;
      sigemptyset(&mine.sa_mask);
      sigaddset(&mine.sa_mask, SIGWINCH);
      mine.sa_flags = SA_RESTART;  // a key wait or a file call goes on after the return
      handled[i] = sigaction(HandledSignals[i], &mine, &previous[i]) == 0;
    }
  }
  void RemoveSignalHandlers() {
    for (size_t i = 0; i < HandledSignals.size(); ++i)
      if (handled[i]) sigaction(HandledSignals[i], &previous[i], nullptr);
    handled.fill(false);
    signalTarget = nullptr;
  }

  // The signal's default action (the process stopped, or ended), and going on when
  // continued.
  static void DefaultAction(int sig) {
    struct sigaction dfl {
    }, mine{};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, &mine);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, sig);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    kill(getpid(), sig);
    sigaction(sig, &mine, nullptr);
  }

  // Ctrl-Z: the screen left to the shell as at a command, the process stopped, and on
  // its return (fg) the terminal's modes back and the screen drawn whole from the cells.
  // Curses's own handler does the same work from the signal.
  static void OnStop(int sig) {
    const int savedErrno = errno;
    State* s = signalTarget;
    if (s == nullptr || s->handedOver) {
      // A command has the screen: it is stopped with us, and keeps it when continued.
      DefaultAction(sig);
    } else if (s->writing) {
      s->pendingSignal = sig;
    } else {
      s->Leave();
      DefaultAction(sig);
      flushinp();
      // Modes the user changed while stopped stay the shell's.
      def_shell_mode();
      s->Return();
    }
    errno = savedErrno;
  }

  // Ctrl-C or a request to end: the terminal handed back as at the end of a run, and
  // the process ended with a failure status, as curses's own handler ends it.
  static void OnEnd(int sig) {
    State* s = signalTarget;
    if (s != nullptr && !s->handedOver && s->writing) {
      s->pendingSignal = sig;
      return;
    }
    signal(sig, SIG_IGN);
    if (s != nullptr && !s->handedOver) {
      s->HandOver();
      endwin();
    }
    _exit(EXIT_FAILURE);
  }

  void Prepare() {
    // Colours the terminal sets only through colour pairs of its own (scp) cannot be
    // sent as ANSI or PC colour numbers: such a terminal is drawn as one without colours.
    if (colours != Colours::None && (Formatted("setaf", 1).empty() || Formatted("setab", 1).empty()) &&
        (Formatted("setf", 1).empty() || Formatted("setb", 1).empty()))
      colours = Colours::None;
    clearScreen = Capability("clear");
    attributesOff = Capability("sgr0");
    if (attributesOff.empty()) attributesOff = Formatted("sgr", 0);
    // Curses's normal: no attributes, and the terminal's own colours.
    normal = attributesOff + (colours == Colours::None ? "" : Capability("op"));
    enterAcs = Capability("smacs");
    exitAcs = Capability("rmacs");
    normalEndsAcs = exitAcs.empty() || attributesOff.find(exitAcs) != std::string::npos;
    autoMargins = Flag("am");
    backColourErase = Flag("bce");
    exitAutoMargins = Capability("rmam");
    enterAutoMargins = Capability("smam");
    insertOne = Capability("ich1");
    enterInsert = Capability("smir");
    exitInsert = Capability("rmir");
    insertCharacters = Formatted("ich", 1);

    // The attributes a terminal cannot show together with colours (no_color_video: bit 2
    // reverse, bit 3 blink, bit 5 bold) are left out, as curses leaves them out.
    const int noColourVideo = colours == Colours::None ? 0 : std::max(tigetnum("ncv"), 0);
    const std::string blink = (noColourVideo & 8) ? "" : Capability("blink");
    const std::string bold = (noColourVideo & 32) ? "" : Capability("bold");
    const std::string reverse = (noColourVideo & 4) ? "" : Capability("rev");
    // Each colour's string formatted once, for the 256 attribute bytes that use them.
    std::array<std::string, 16> foregrounds;
    std::array<std::string, 8> backgrounds;
    if (colours != Colours::None) {
      for (int c = 0; c < 16; ++c)
        foregrounds[static_cast<size_t>(c)] =
            Foreground(CgaToCurses[c & 7] + (colours == Colours::Sixteen ? (c & 8) : 0));
      for (int c = 0; c < 8; ++c) backgrounds[static_cast<size_t>(c)] = Background(CgaToCurses[c]);
    }
    for (int attr = 0; attr < 256; ++attr) {
      int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
      std::string s = attributesOff;
      if (attr & 0x80) s += blink;
      switch (colours) {
        case Colours::Sixteen:
          s += foregrounds[static_cast<size_t>(fg)] + backgrounds[static_cast<size_t>(bg)];
          break;
        case Colours::Eight:
          if (fg & 8) s += bold;
          s += foregrounds[static_cast<size_t>(fg)] + backgrounds[static_cast<size_t>(bg)];
          break;
        case Colours::None:
          if (fg & 8) s += bold;
          if (bg != 0) s += reverse;
          break;
      }
      styles[static_cast<size_t>(attr)] = std::move(s);
    }

    const std::string acsc = Capability("acsc");
    for (int b = 0; b < 256; ++b) {
      Glyph& g = glyphs[static_cast<size_t>(b)];
      if (utf8) {
        const char byte = static_cast<char>(b);
        const std::string chars = Cp437ToUtf8(std::string_view(&byte, 1));
        g.size = static_cast<uint8_t>(std::min(chars.size(), g.bytes.size()));
        std::memcpy(g.bytes.data(), chars.data(), g.size);
      } else if (b >= 176 && b <= 223) {
        // Without Unicode, the terminal's own line and block characters stand in for the
        // frames, as curses maps them: through the terminal's table (acsc) where it has
        // the letter, by an ASCII look-alike of curses's where it has not.
        const char letter = LineLetters[b - 176];
        const size_t at = LineDrawingAt(acsc, letter);
        if (at != std::string::npos) {
          g.bytes[g.size++] = acsc[at + 1];
          g.lineDrawing = !enterAcs.empty();
        } else {
          g.bytes[g.size++] = AsciiLine(letter);
        }
      } else {
        g.bytes[g.size++] = Cp437ToAscii(static_cast<uint8_t>(b));
      }
    }
    out.reserve(1 << 16);
  }

  // Colour numbers to the terminal's strings: ANSI (setaf) or, on older terminals, the
  // blue-green-red numbering of setf.
  static std::string Foreground(int c) {
    std::string s = Formatted("setaf", c);
    return s.empty() ? Formatted("setf", BgrNumber(c)) : s;
  }
  static std::string Background(int c) {
    std::string s = Formatted("setab", c);
    return s.empty() ? Formatted("setb", BgrNumber(c)) : s;
  }
  static int BgrNumber(int c) { return (c & ~5) | ((c & 1) << 2) | ((c & 4) >> 2); }

  // ---- laying out an update ----

  void Append(const std::string& s) { out.append(s); }

  void MoveTo(int row, int col) {
    if (row == atRow && col == atCol) return;
    if (row < ScreenRows && col < ScreenCols) {
      Movement& m = movements[static_cast<size_t>(row * ScreenCols + col)];
      if (m.size == 0) {
        std::string s = Formatted("cup", row, col);
        if (s.size() <= m.bytes.size()) {
          m.size = static_cast<uint8_t>(s.size());
          std::memcpy(m.bytes.data(), s.data(), m.size);
        } else {
          Append(s);  // too long to keep: formatted each time
        }
      }
      out.append(m.bytes.data(), m.size);
    } else {
      Append(Formatted("cup", row, col));
    }
    atRow = row;
    atCol = col;
  }

  void SetStyle(uint8_t attr) {
    if (style == attr) return;
    Append(styles[attr]);
    style = attr;
    lineDrawing = normalEndsAcs ? LineSet::Off : LineSet::Unknown;
  }

  void PutGlyph(const Glyph& g) {
    if (g.lineDrawing && lineDrawing != LineSet::On) {
      Append(enterAcs);
      lineDrawing = LineSet::On;
    } else if (!g.lineDrawing && lineDrawing != LineSet::Off) {
      Append(exitAcs);
      lineDrawing = LineSet::Off;
    }
    out.append(g.bytes.data(), g.size);
  }

  // One cell; `left` is the cell before it, which the bottom-right cell may need.
  void Put(int row, int col, const Cell& cell, const Cell& left) {
    const bool lastColumn = col == COLS - 1;
    if (lastColumn && row == LINES - 1 && autoMargins) {
      PutBottomRight(row, col, cell, left);
      return;
    }
    MoveTo(row, col);
    SetStyle(cell.attr);
    PutGlyph(glyphs[cell.ch]);
    // Past the last column the terminal's cursor is where its margins put it.
    atCol = lastColumn ? -1 : col + 1;
    if (lastColumn) atRow = -1;
  }

  // A terminal with automatic margins scrolls when its bottom-right cell is written,
  // unless the margins can be switched off around it; otherwise the cell is written one
  // to the left and the one that belongs there inserted before it, as curses does.
  void PutBottomRight(int row, int col, const Cell& cell, const Cell& left) {
    if (!exitAutoMargins.empty() && !enterAutoMargins.empty()) {
      MoveTo(row, col);
      SetStyle(cell.attr);
      Append(exitAutoMargins);
      PutGlyph(glyphs[cell.ch]);
      Append(enterAutoMargins);
    } else if (col > 0 && (!insertCharacters.empty() || (!enterInsert.empty() && !exitInsert.empty()) ||
                           !insertOne.empty())) {
      MoveTo(row, col - 1);
      SetStyle(cell.attr);
      PutGlyph(glyphs[cell.ch]);
      atRow = atCol = -1;
      MoveTo(row, col - 1);
      SetStyle(left.attr);
      if (!insertCharacters.empty()) {
        Append(insertCharacters);
        PutGlyph(glyphs[left.ch]);
      } else if (!enterInsert.empty() && !exitInsert.empty()) {
        Append(enterInsert);
        PutGlyph(glyphs[left.ch]);
        Append(exitInsert);
      } else {
        Append(insertOne);
        PutGlyph(glyphs[left.ch]);
      }
    }
    // With neither, the cell stays as it is: writing it would scroll the screen.
    atRow = atCol = -1;
  }

  // The normal attributes and character set again, as between updates.
  void EndStyle() {
    if (style != Normal) Append(normal);
    if (lineDrawing != LineSet::Off && !(style != Normal && normalEndsAcs)) Append(exitAcs);
    style = Normal;
    lineDrawing = LineSet::Off;
  }

  void Send() {
    const char* p = out.data();
    size_t left = out.size();
    while (left > 0) {
      ssize_t n = ::write(outFd, p, left);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      // A terminal that takes nothing has gone away; the next key read says so.
      if (n <= 0) break;
      p += n;
      left -= static_cast<size_t>(n);
    }
    out.clear();
  }

  // Gives the terminal to curses as curses left it: normal attributes and the cursor at
  // the top left, where its own last refresh put it.
  void HandOver() {
    handedOver = 1;
    EndStyle();
    atRow = atCol = -1;
    MoveTo(0, 0);
    Send();
  }

  // ---- whole screens ----

  // Every cell of the terminal that `drawnRows` x `drawnCols` leaves out, blank in light
  // grey on black as the screen starts; the cursor at the top left.
  void Clear(int drawnRows, int drawnCols) {
    const Cell blank{};
    SetStyle(blank.attr);
    if (!clearScreen.empty()) {
      Append(clearScreen);
      atRow = atCol = 0;
      // Cleared cells take the colour set only on a terminal that erases with it.
      if (colours == Colours::None || backColourErase) return;
    }
    for (int r = 0; r < LINES; ++r)
      for (int c = (r < drawnRows ? drawnCols : 0); c < COLS; ++c) Put(r, c, blank, blank);
  }

  void ShowSizeNotice() {
    Clear(0, 0);
    char text[96];
    std::snprintf(text, sizeof text, "Please make this window at least 80 x %d (now %d x %d).", MinRows, COLS,
                  LINES);
    const int n = std::min(static_cast<int>(std::strlen(text)), std::max(COLS - 1, 0));
    const Cell blank{};
    for (int c = 0; c < n; ++c) Put(0, c, Cell{static_cast<uint8_t>(text[c]), blank.attr}, blank);
    EndStyle();
    MoveTo(0, 0);
  }

  void Draw() {
    writing = 1;
    tooSmall = LINES < MinRows || COLS < ScreenCols;
    atRow = atCol = -1;
    if (tooSmall) {
      ShowSizeNotice();
    } else {
      // Whatever lies outside the 25x80 screen of a larger window stays blank.
      int rows = std::min(LINES, ScreenRows);
      Clear(rows, ScreenCols);
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < ScreenCols; ++c) Put(r, c, last[r][c], last[r][c > 0 ? c - 1 : 0]);
      }
      shown = true;
      PlaceCursor();
    }
    Send();
    Written();
  }

  void PlaceCursor() {
    EndStyle();
    shownRow = cursorRow;
    shownCol = cursorCol;
    int rows = std::min(LINES, ScreenRows);
    MoveTo(std::clamp(cursorRow, 1, rows) - 1, std::clamp(cursorCol, 1, ScreenCols) - 1);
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
    // Most keys change nothing on the screen: one comparison of the whole of it says so.
    if (std::memcmp(&cells, &last, sizeof last) == 0 && cursorRow == shownRow && cursorCol == shownCol)
      return;
    writing = 1;
    int rows = std::min(LINES, ScreenRows);
    bool changed = false;
    // Rows beyond a 24-row terminal are kept too, for the next full drawing.
    for (int r = 0; r < ScreenRows; ++r) {
      if (std::memcmp(cells[r].data(), last[r].data(), sizeof last[r]) == 0) continue;
      if (r < rows) {
        changed = true;
        for (int c = 0; c < ScreenCols; ++c) {
          if (cells[r][c] != last[r][c]) Put(r, c, cells[r][c], cells[r][c > 0 ? c - 1 : 0]);
        }
      }
      last[r] = cells[r];
    }
    // Nothing to send when nothing changed and the cursor stays.
    if (changed || cursorRow != shownRow || cursorCol != shownCol) {
      PlaceCursor();
      Send();
    }
    Written();
  }

  // A signal that came while an update was being written is taken now, with the screen
  // whole.
  void Written() {
    writing = 0;
    if (int sig = pendingSignal) {
      pendingSignal = 0;
      raise(sig);
    }
  }

  // Leaves the screen to the shell, and takes it back: for a command, and for a stop.
  void Leave() {
    HandOver();
    def_prog_mode();
    endwin();
  }
  void Return() {
    reset_prog_mode();
    // Curses takes up the screen on its next refresh (the terminal's modes, the
    // alternate screen); it clears the screen, which is then drawn whole from the cells.
    doupdate();
    handedOver = 0;
    Draw();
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
    if (utf8) return wget_wch(keys, &ch);
    int c = wgetch(keys);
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
    wtimeout(keys, 0);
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
      wtimeout(keys, 50);
      for (int n = 0; n < 32 && Read(ch) == OK; ++n) {
        if (!csi || (ch >= 0x40 && ch <= 0x7E)) break;
      }
    }
    wtimeout(keys, -1);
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
  state->InstallSignalHandlers();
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
  state->outFd = fileno(out);
  state->inFd = fileno(in);

  cbreak();
  noecho();
  set_escdelay(50);  // the default second makes ESC feel dead
  state->keys = newpad(1, 1);
  if (state->keys == nullptr) {
    error = "the terminal's keys cannot be read";
    return nullptr;
  }
  keypad(stdscr, TRUE);
  keypad(state->keys, TRUE);
  state->RegisterKeySequences();

  bool colour = false;
  if (has_colors() && start_color() == OK) {
    if (COLORS >= 16 && COLOR_PAIRS > 16 * 8) {
      state->colours = State::Colours::Sixteen;
    } else if (COLORS >= 8) {
      state->colours = State::Colours::Eight;
    }
    colour = state->colours != State::Colours::None;
    // Light grey on black is the one pair curses itself draws: its first refresh clears
    // the screen in it, as the screen starts.
    if (colour && init_pair(1, COLOR_WHITE, COLOR_BLACK) == OK) wbkgdset(stdscr, ' ' | COLOR_PAIR(1));
  }
  state->Prepare();
  // Curses's one refresh: the terminal taken up (its modes, the alternate screen) and
  // cleared. From here on stdscr is never touched, so curses draws nothing of its own.
  werase(stdscr);
  wrefresh(stdscr);
  state->handedOver = 0;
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
  wtimeout(state_->keys, milliseconds);
  wint_t ch;
  int r = state_->Read(ch);
  wtimeout(state_->keys, -1);
  if (r == ERR) return "";
  // Put back, for the one reading of keys that knows every sequence.
  if (r == KEY_CODE_YES)
    ungetch(static_cast<int>(ch));
  else
    state_->Unread(ch);
  return ReadKey();
}

bool CursesTerminal::KeyWaiting() {
  // Asked of the input itself, so that nothing is read: a key curses already holds is
  // not seen, and the wait then goes as for a key still to come.
  pollfd input{state_->inFd, POLLIN, 0};
  return ::poll(&input, 1, 0) == 1 && (input.revents & POLLIN) != 0;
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

void CursesTerminal::Suspend() { state_->Leave(); }

void CursesTerminal::Resume() {
  // The command wrote over the screen behind our back: it is drawn whole again.
  state_->Return();
}
