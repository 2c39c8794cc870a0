// The data codes menu: store locations, category (group) codes and
// manufacturer codes, each one function key away. F10 goes back to the main menu.
#include "st/code_tables_menu.h"

#include <array>

#include "st/code_editor.h"
#include "st/screens.h"
#include "st/store_location_editor.h"
#include "ui/function_keys.h"
#include "ui/key_table.h"
#include "ui/keys.h"
#include "ui/palette.h"

namespace {

// One row per key: its caption, its label and what it does. Drawing and dispatch both
// read this table, so they cannot drift apart. A null action is F10, back to the menu.
using MenuKey = KeyRow<void (*)(Program&)>;

const std::array<MenuKey, 4> MenuKeys = {{
    {Key::F1, {3, 5, "Store Codes"}, {3, 1, "F1- "}, StoreLocationEditor},
    {Key::F2, {3, 45, "Group/Catagory Codes"}, {3, 40, "F2- "}, CategoryCodeEditor},
    {Key::F3, {5, 5, "Manufacturer Codes"}, {5, 1, "F3- "}, ManufacturerCodeEditor},
    {Key::F10, {11, 45, "MENU"}, {11, 40, "F10- "}, nullptr},
}};

}  // namespace

void DrawCodeTablesMenu(Console& con) {
  con.Color(Colour::White, Colour::LightBlue);
  con.Cls();
  for (const MenuKey& k : MenuKeys) ShowCaption(con, k.caption);
  Paint(con, Palette::KeyLabel);
  for (const MenuKey& k : MenuKeys) ShowCaption(con, k.label);
  con.Color(Colour::White, Colour::LightBlue);
}

void CodeTablesMenu(Program& p) {
  Console& con = p.con;
  RunKeys(
      con, MenuKeys, [&con] { DrawCodeTablesMenu(con); }, [&con] { KeyNotActive(con); },
      [&p](const MenuKey& k) {
        if (!k.action) return true;
        k.action(p);
        return false;
      });
}
