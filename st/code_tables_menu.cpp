// The data codes menu: store locations, category (group) codes and
// manufacturer codes, each one function key away. F10 goes back to the main menu.
#include "st/code_tables_menu.h"

#include <array>

#include "st/code_editor.h"
#include "st/screens.h"
#include "st/store_location_editor.h"
#include "ui/function_keys.h"

namespace {

// One row per key: its label, its caption and what it does. Drawing and dispatch both
// read this table, so they cannot drift apart. A null action is F10, back to the menu.
struct MenuKey {
  int keyCode;
  int row;
  int labelColumn;
  const char* label;
  int captionColumn;
  const char* caption;
  void (*action)(Program&);
};

const std::array<MenuKey, 4> MenuKeys = {{
    {59, 3, 1, "F1- ", 5, "Store Codes", StoreLocationEditor},
    {60, 3, 40, "F2- ", 45, "Group/Catagory Codes", CategoryCodeEditor},
    {61, 5, 1, "F3- ", 5, "Manufacturer Codes", ManufacturerCodeEditor},
    {68, 11, 40, "F10- ", 45, "MENU", nullptr},
}};

}  // namespace

void DrawCodeTablesMenu(Console& con) {
  con.Color(15, 9);
  con.Cls();
  for (const MenuKey& k : MenuKeys) con.At(k.row, k.captionColumn).Text(k.caption).LineEnd();
  con.Color(10, 8);
  for (const MenuKey& k : MenuKeys) con.At(k.row, k.labelColumn).Text(k.label).LineEnd();
  con.Color(15, 9);
}

void CodeTablesMenu(Program& p) {
  Console& con = p.con;
  for (;;) {
    DrawCodeTablesMenu(con);
    int code = Console::KeyCode(con.WaitKey());
    const MenuKey* key = FindMenuKey(MenuKeys, code);
    if (!key) {
      KeyNotActive(con);
    } else if (!key->action) {
      return;
    } else {
      key->action(p);
    }
  }
}
