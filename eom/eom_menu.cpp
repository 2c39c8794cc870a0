// The end-of-month menu: ten labels beside the function-key boxes, one key per
// procedure. F10 goes back to the main menu.
#include "eom/eom_menu.h"

#include <array>

#include "eom/envelopes.h"
#include "eom/invoicing.h"
#include "eom/movement_invoices.h"
#include "eom/report_framework.h"
#include "eom/reports.h"
#include "eom/zero_out.h"
#include "ui/function_keys.h"

namespace {

// One row per key: its label, where the label stands, and what the key does. Drawing and
// dispatch both read this table. A key without an action answers "Key Not Active" as
// any other key does; F10 leaves the menu.
struct MenuKey {
  int keyCode;
  int row;
  int column;
  const char* label;
  void (*action)(Program&);
  bool leaves = false;
};

const std::array<MenuKey, 10> MenuKeys = {{
    {59, 4, 12, "Print EOM Count Sheets", PrintCountSheets},
    {60, 4, 47, "EOMMerge Store Count", MergeStoreCounts},
    {61, 7, 16, "Print EOM Summary", PrintEomSummary},
    {62, 7, 47, "EOM Reset (Zero Out)", ZeroOutMonth},
    {63, 10, 5, "Print Summary by Group CATCD", PrintGroupSummary},
    {64, 10, 47, "Address Envelopes", PrintEnvelopes},
    {65, 13, 10, "Print Mid-Month Summary", PrintMidMonthSummary},
    {66, 13, 47, "Print Movement Invoice Summary", PrintMovementInvoices},
    {67, 16, 24, "Invoicing", PrintStoreInvoices},
    {68, 16, 47, "Menu", nullptr, true},
}};

void DrawEomMenu(Console& con) {
  con.Background(1);
  con.Cls();
  con.Color(15, 1);
  for (const MenuKey& k : MenuKeys) con.At(k.row, k.column).Text(k.label).LineEnd();
  DrawFunctionKeyBoxes(con);
}

}  // namespace

void EomMenu(Program& p) {
  Console& con = p.con;
  for (;;) {
    DrawEomMenu(con);
    int code = Console::KeyCode(con.WaitKey());
    const MenuKey* key = FindMenuKey(MenuKeys, code);
    if (key && key->leaves) break;
    if (key && key->action) {
      key->action(p);
    } else {
      KeyNotActivePrompt(con);
    }
  }
  RestoreIndexOrderShown(p);
}
