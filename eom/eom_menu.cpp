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
#include "ui/damaged_files.h"
#include "ui/function_keys.h"
#include "ui/key_table.h"
#include "ui/keys.h"
#include "ui/palette.h"

namespace {

// One row per key: its label, where the label stands, and what the key does. Drawing and
// dispatch both read this table. A key the table lacks answers "Key Not Active"; F10
// (no action) leaves the menu.
using MenuKey = KeyRow<void (*)(Program&, EomState&)>;

const std::array<MenuKey, 10> MenuKeys = {{
    {Key::F1,
     {4, 12, "Print EOM Count Sheets"},
     {},
     [](Program& p, EomState&) { RunReport(p, PrintCountSheets); }},
    {Key::F2,
     {4, 47, "EOMMerge Store Count"},
     {},
     [](Program& p, EomState& s) { MergeStoreCounts(p, s.MergeResume); }},
    {Key::F3, {7, 16, "Print EOM Summary"}, {}, [](Program& p, EomState&) { RunReport(p, PrintEomSummary); }},
    {Key::F4,
     {7, 47, "EOM Reset (Zero Out)"},
     {},
     [](Program& p, EomState& s) { ZeroOutMonth(p, s.MergeResume); }},
    {Key::F5,
     {10, 5, "Print Summary by Group CATCD"},
     {},
     [](Program& p, EomState&) { RunReport(p, PrintGroupSummary); }},
    {Key::F6, {10, 47, "Address Envelopes"}, {}, [](Program& p, EomState&) { RunReport(p, PrintEnvelopes); }},
    {Key::F7,
     {13, 10, "Print Mid-Month Summary"},
     {},
     [](Program& p, EomState&) { RunReport(p, PrintMidMonthSummary); }},
    {Key::F8,
     {13, 47, "Print Movement Invoice Summary"},
     {},
     [](Program& p, EomState&) { RunReport(p, PrintMovementInvoices); }},
    {Key::F9, {16, 24, "Invoicing"}, {}, [](Program& p, EomState&) { RunReport(p, PrintStoreInvoices); }},
    {Key::F10, {16, 47, "Menu"}, {}, nullptr},
}};

}  // namespace

void EomMenu(Program& p, EomState& eom) {
  Console& con = p.con;
  auto draw = [&con] {
    con.Background(Colour::Blue);
    con.Cls();
    Paint(con, Palette::Screen);
    for (const MenuKey& k : MenuKeys) ShowCaption(con, k.caption);
    DrawFunctionKeyBoxes(con);
  };
  RunKeys(
      con, MenuKeys, draw, [&con] { KeyNotActivePrompt(con); },
      [&](const MenuKey& k) {
        if (!k.action) return true;
        k.action(p, eom);
        // Between month-end steps the data files hold everything, with no journal beside
        // them: the next step may be a copy of the folder.
        p.journal.Checkpoint();
        return false;
      });
  RestoreIndexOrderShown(p);
}
