#include "app/main_menu.h"

#include <array>

#include "eom/eom_menu.h"
#include "eom/movement_invoices.h"
#include "model/stock_index.h"
#include "model/write_turn.h"
#include "movement/movement_routine.h"
#include "st/screens.h"
#include "ui/damaged_files.h"
#include "ui/function_keys.h"
#include "ui/key_table.h"
#include "ui/keys.h"
#include "ui/palette.h"
#include "ui/stock_index_screens.h"

namespace {

// One row per key: what the menu shows for it (a caption, and a second line where the
// caption needs one) and what it does. The boxes drawn after the captions cover columns
// 35-38 and 41-44.
using MenuKey = KeyRow<ScreenId (*)(Session&)>;

const std::array<MenuKey, 10> MenuKeys = {{
    {Key::F1, {4, 12, "Stock Inquiry,  Update"}, {}, [](Session&) { return ScreenId::StockInquiry; }},
    {Key::F2,
     {4, 47, "New Stock Number"},
     {},
     [](Session& s) {
       if (RefuseWrite(s.p)) return ScreenId::MainMenu;
       s.stock.NewStockStartScreen = ScreenId::MainMenu;
       return ScreenId::NewStockNumber;
     }},
    {Key::F3,
     {7, 19, "Stock Movement"},
     {},
     [](Session& s) { return MovementRoutine(s.p, s.movement), ScreenId::MainMenu; }},
    {Key::F4,
     {7, 47, "End of Month Reports"},
     {},
     [](Session& s) { return EomMenu(s.p, s.eom), ScreenId::MainMenu; }},
    {Key::F5, {10, 22, "Data Backup"}, {}, [](Session& s) { return DataBackup(s.p), ScreenId::MainMenu; }},
    {Key::F6,
     {10, 47, "Print Invoice Summary"},
     {},
     [](Session& s) { return PrintMovementInvoices(s.p), ScreenId::MainMenu; }},
    {Key::F7,
     {13, 22, "Delete Stock #"},
     {},
     [](Session& s) { return DeleteStockNumber(s.p), ScreenId::MainMenu; }},
    {Key::F8,
     {13, 47, "SORT STOCK NUMBERS"},
     {},
     [](Session& s) {
       if (!RefuseWrite(s.p)) ResortStockIndexShown(s.p);
       return ScreenId::MainMenu;
     }},
    {Key::F9,
     {16, 18, " Data Codes"},
     {17, 8, "Store, Group, Manufacturer"},
     [](Session& s) { return CodeTablesMenu(s.p), ScreenId::MainMenu; }},
    {Key::F10, {16, 47, "EXIT"}, {}, [](Session&) { return ScreenId::Exit; }},
}};

}  // namespace

ScreenId MainMenu(Session& s) {
  Console& con = s.p.con;
  ScreenId next = ScreenId::MainMenu;
  auto draw = [&con] {
    Paint(con, Palette::Screen);
    con.Cls();
    for (const MenuKey& k : MenuKeys) {
      ShowCaption(con, k.caption);
      ShowCaption(con, k.label);
    }
    DrawFunctionKeyBoxes(con);
    Paint(con, Palette::Screen);
  };
  auto notActive = [&con] {
    con.Cls();
    con.At(20, 1).Text("Key Not Active     Press Any Key To Continue").LineEnd();
    con.WaitKey();
    con.At(20, 1).Spaces(40).LineEnd();
  };
  RunKeys(con, MenuKeys, draw, notActive, [&](const MenuKey& k) {
    next = k.action(s);
    return next != ScreenId::MainMenu;
  });
  return next;
}

void DataBackup(Program& p) {
  Console& con = p.con;
  // The shell's answer to a command it cannot find. Said on our own screen, which
  // comes back at once over whatever the shell printed.
  constexpr int NotFound = 127;
  int status = 0;
  {
    // The copy is of one committed state: no terminal commits while BACK runs, and the
    // others show that they wait, instead of hanging in a commit until BACK has ended.
    WriteTurn turn(p);
    // BACK writes on the terminal as it stands: on a cleared screen, not over the menu.
    Paint(con, Palette::Screen);
    con.Cls();
    con.Refresh();
    status = con.RunCommand(p.platform, "BACK");
  }
  if (status != NotFound) return;
  Paint(con, Palette::Screen);
  con.Cls();
  con.At(8, 5).Text("Data Backup: the backup command BACK was not found.").LineEnd();
  con.At(10, 5).Text("It was looked for in these directories (PATH):").LineEnd();
  std::string path = p.platform.CommandSearchPath();
  int row = 11;
  for (size_t at = 0; row <= 20 && at < path.size(); at += 72)
    con.At(row++, 7).Text(path.substr(at, 72)).LineEnd();
  if (path.empty()) con.At(row, 7).Text("(none)").LineEnd();
  con.At(22, 5).Text("Press Any Key To Continue");
  con.WaitKey();
}
