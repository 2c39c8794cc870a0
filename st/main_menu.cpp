/*
 * Shows the main menu and turns a function key into the next screen. MainMenu draws the captions
 * and key boxes, looks the key up in the MenuKeys table and runs that row's action. An action that
 * does its work on the spot returns ScreenId::MainMenu, which keeps the loop going; a different id
 * ends MainMenu and goes to its caller. The small prompts at the end serve other screens as well.
 */
#include "st/main_menu.h"

#include <array>

#include "st/screens.h"
#include "st/stock_index.h"

namespace {

struct Caption {
  // The defaults describe an empty caption: a null text is skipped when the menu is drawn, so its
  // row and column are not used.
  int row = 0, column = 0;
  const char* text = nullptr;
};

// One row per key: what the menu shows for it and what it does. The boxes drawn after
// the captions cover columns 35-38 and 41-44.
struct MenuKey {
  int keyCode;
  Caption caption;
  Caption secondLine;
  ScreenId (*action)(Program&);
};

// For keys with nothing to run: the menu is simply drawn again.
ScreenId Stay(Program&) { return ScreenId::MainMenu; }

// Captions stand on rows 4, 7, 10, 13 and 16, the middle rows of the boxes, with odd keys on the
// left and even keys on the right. A caption that moves must keep to the row of its box.
const std::array<MenuKey, 10> MenuKeys = {{
    {59, {4, 12, "Stock Inquiry,  Update"}, {}, [](Program&) { return ScreenId::StockInquiry; }},
    {60,
     {4, 47, "New Stock Number"},
     {},
     [](Program& p) {
       p.NewStockStartScreen = ScreenId::MainMenu;
       return ScreenId::NewStockNumber;
     }},
    {61, {7, 19, "Stock Movement"}, {}, [](Program& p) { return MovementRoutine(p), ScreenId::MainMenu; }},
    {62, {7, 47, "End of Month Reports"}, {}, Stay},  // not built yet
    {63, {10, 22, "Data Backup"}, {}, [](Program& p) { return DataBackup(p), ScreenId::MainMenu; }},
    {64, {10, 47, "Print Invoice Summary"}, {}, Stay},  // not built yet
    {65, {13, 22, "Delete Stock #"}, {}, [](Program& p) { return DeleteStockNumber(p), ScreenId::MainMenu; }},
    {66,
     {13, 47, "SORT STOCK NUMBERS"},
     {},
     [](Program& p) { return ResortStockIndex(p), ScreenId::MainMenu; }},
    {67,
     {16, 18, " Data Codes"},
     {17, 8, "Store, Group, Manufacturer"},
     [](Program& p) { return CodeTablesMenu(p), ScreenId::MainMenu; }},
    {68, {16, 47, "EXIT"}, {}, [](Program&) { return ScreenId::Exit; }},
}};

}  // namespace

void DrawFunctionKeyBoxes(Console& con) {
  for (int r = 1; r <= 5; ++r) {
    for (int c = 0; c <= 6; c += 6) {
      // Numbers run across, then down: r = 2 with c = 6 gives 3 + 1 = 4, placed on row 7 at column
      // 42. Only the last digit is printed, as the box is two columns wide inside, so the tenth
      // shows 0.
      int n = 2 * r - 1 + c / 6;
      con.Color(10, 8);
      con.At(3 * r + 1, 36 + c).Text("F");
      con.Text(std::string(1, static_cast<char>('0' + n % 10))).LineEnd();
      con.Color(1, 8);
      auto frame = [&](int row, int column, uint8_t ch) {
        con.At(row, column).Text(std::string(1, static_cast<char>(ch))).LineEnd();
      };
      // Each box is three rows by four columns around the label: r = 1 takes rows 3 to 5, in
      // columns 35 to 38 or, with c = 6, 41 to 44.
      frame(3 * r, 35 + c, 201);
      frame(3 * r, 36 + c, 205);
      frame(3 * r, 37 + c, 205);
      frame(3 * r, 38 + c, 187);
      frame(3 * r + 1, 35 + c, 186);
      frame(3 * r + 1, 38 + c, 186);
      frame(3 * r + 2, 35 + c, 200);
      frame(3 * r + 2, 36 + c, 205);
      frame(3 * r + 2, 37 + c, 205);
      frame(3 * r + 2, 38 + c, 188);
    }
  }
}

ScreenId MainMenu(Program& p) {
  Console& con = p.con;
  for (;;) {
    // Each pass redraws everything, because the actions and the inactive-key message may leave
    // other text on the screen.
    con.Color(15, 1);
    con.Cls();
    for (const MenuKey& k : MenuKeys) {
      for (const Caption& c : {k.caption, k.secondLine})
        if (c.text) con.At(c.row, c.column).Text(c.text).LineEnd();
    }
    DrawFunctionKeyBoxes(con);
    // The boxes leave their own colours set; this returns to the menu's before anything else is
    // cleared or written.
    con.Color(15, 1);
    int code = Console::KeyCode(con.WaitKey());
    const MenuKey* key = nullptr;
    for (const MenuKey& k : MenuKeys)
      if (k.keyCode == code) key = &k;
    if (!key) {
      con.Cls();
      con.At(20, 1).Text("Key Not Active     Press Any Key To Continue").LineEnd();
      con.WaitKey();
      con.At(20, 1).Spaces(40).LineEnd();
      continue;
    }
    // Stock inquiry, new stock number and exit are not run here: their actions only name the
    // screen, and the caller takes it from there.
    ScreenId next = key->action(p);
    if (next != ScreenId::MainMenu) return next;
  }
}

// No result is looked at, so the menu comes back however the command ended.
void DataBackup(Program& p) { p.con.RunCommand(p.platform, "BACK"); }

// Touches only row 20 and ignores what is typed, so a form can use it without losing its other
// rows. KeyNotActive clears the screen first and suits menus that redraw themselves.
void KeyNotActivePrompt(Console& con) {
  con.At(20, 1).PromptInput("Key Not Active     <ENTER> TO Continue");
  con.At(20, 1).Spaces(40).LineEnd();
}

void KeyNotActive(Console& con) {
  con.Cls();
  KeyNotActivePrompt(con);
}

// Only asks: true means the space bar was pressed, and the update itself is up to the caller.
// Every other key, Enter and Esc included, means no update.
bool ConfirmUnsavedChanges(Program& p) {
  Console& con = p.con;
  con.Cls();
  con.At(10, 5).Text("Flags indicate data may have been changed without update.").LineEnd();
  con.At(12, 5).Text("Press <SPACE BAR> to make update").LineEnd();
  con.At(14, 5).Text("Press any key to continue   (NO UPDATE)").LineEnd();
  return con.WaitKey() == " ";
}
