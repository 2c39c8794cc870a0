/*
 * Asks once for the stores, then addresses an envelope for each selected line in turn.
 */
#include "eom/envelopes.h"

#include "eom/report_framework.h"

void PrintEnvelopes(Program& p) {
  PrintJob job(p.printer, "envelopes");
  Console& con = p.con;
  con.Cls();
  StoreSelection selection = SelectStoreLines(p);
  if (selection.abandoned) return;
  con.Cls();
  con.At(20, 34).Text("Printing Envelopes");
  // Selected lines are numbered from 1 to count.
  for (int i = 1; i <= selection.count; ++i) {
    AddressEnvelope(p, selection.lines[i]);
    p.printer.LineEnd();
  }
}
