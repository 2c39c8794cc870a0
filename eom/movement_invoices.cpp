// Every movement into or out of each selected store since its last zero-out, as its
// movement invoice file holds them: to the printer, one list and a form feed per store,
// or to the screen, 20 lines a page.
#include "eom/movement_invoices.h"

#include <string>

#include "eom/movement_lines.h"
#include "eom/report_framework.h"
#include "model/file_names.h"
#include "model/file_reader.h"
#include "ui/damaged_files.h"
#include "ui/palette.h"

namespace {

constexpr int LinesPerScreen = 20;
const std::string Stars(80, '*');

void ColumnHeadings(PrintTarget& out, const char* quantityAndDate, int quantityColumn) {
  out.Text("  FROM   TO    INV.#").Tab(24).Text("STOCK NUMBER   DESCRIPTION");
  out.Tab(quantityColumn).Text(quantityAndDate).LineEnd();
  out.Text(Stars).LineEnd();
}

void NoRecords(Program& p, int line, const std::string& fileName) {
  Console& con = p.con;
  con.Cls();
  con.At(8, 13).Text("NO RECORDS STORED FOR ").Text(StoreName(p, line));
  con.At(10, 10).Text(fileName);
  con.PromptInput(" EMPTY  <ENTER> To Go On");
  // The next store's list starts on a clean screen, not below this message.
  Paint(con, Palette::Screen);
  con.Cls();
}

void ListOnPrinter(Program& p, int line, const MovementRecords& records) {
  Console& con = p.con;
  Printer& out = p.printer;
  con.Cls();
  con.At(10, 30).Text("Movement Invoices For ").Text(StoreName(p, line));
  con.Refresh();
  out.Tab(30).Text("Movement Invoices For ").Text(StoreName(p, line)).LineEnd();
  out.LineEnd();
  ColumnHeadings(out, "QUANTITY      DATE", 58);
  for (size_t k = 0; k < records.size(); ++k) MovementLineOf(out, records[k]);
  out.FormFeed();
}

void ListOnScreen(Program& p, const MovementRecords& records) {
  Console& con = p.con;
  ColumnHeadings(con, "QUANTITY       DATE", 58);
  int counter = 0;
  for (size_t k = 0; k < records.size(); ++k) {
    MovementLineOf(con, records[k]);
    if (++counter < LinesPerScreen) continue;
    con.At(24, 5).Text("Press ANY KEY TO CONTINUE               <SPACE BAR> TO QUIT  ");
    if (con.WaitKey() == " ") {
      // The closing pause takes the place of this one: printed after it, it would run
      // past column 80 and scroll the list.
      con.At(24, 1).Spaces(80);
      con.Locate(24, 1);
      break;
    }
    counter = 0;
    con.Cls();
    ColumnHeadings(con, "  QUANTITY      DATE", 56);
  }
  con.WaitAnyKey();
  Paint(con, Palette::Screen);
  con.Cls();
}

}  // namespace

void PrintMovementInvoices(Program& p) {
  if (RefuseSharedMovementFile(p)) return;
  PrintJob job(p.printer, "movement-invoices");
  Console& con = p.con;
  con.Cls();
  con.At(20, 34).Text("Print-out of Movement Invoices");
  StoreSelection selection = SelectStoreLines(p);
  if (selection.abandoned) return;
  const ReportOutput output = ChooseOutput(p);
  Paint(con, Palette::Screen);
  con.Cls();
  for (int i = 1; i <= selection.count; ++i) {
    const int line = selection.lines[i];
    const std::string name = StoreMovementFileName(StoreInfo(p, line).abbreviation);
    FileContents contents = ReadWholeFile(p.journal.storage(), p.dataDir, name);
    if (contents.error) throw FatalError(FailureText(contents.error) + " in " + contents.name);
    // A store without its file gets an empty one, except in a read-only run, which
    // creates nothing: there it is only reported.
    if (!contents.found && !p.ReadOnly) {
      DataFile file(p.journal, name, MovementRecord::Length);
      file.Open();
      file.Close();
    }
    const MovementRecords records(contents.bytes);
    if (records.empty()) {
      NoRecords(p, line, name);
    } else if (output == ReportOutput::Printer) {
      ListOnPrinter(p, line, records);
    } else {
      ListOnScreen(p, records);
    }
  }
}
