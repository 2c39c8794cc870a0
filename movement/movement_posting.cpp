/*
 * Takes the movement on the form through a check, its warnings and the posting, and puts the
 * close-out on the screen. CheckMovementPosting runs first and its result decides what is shown:
 * sums beyond range end the attempt, unpriced stores only cause a warning, and then PostMovement
 * gets the same MovementPosting. The file work is left to the model functions; the code here turns
 * their results into messages and waits for keys. The close-out is separate and gives a screen of
 * its own only to a full store file.
 */
#include "movement/movement_posting.h"

#include "model/movement_close_out.h"
#include "model/movement_posting.h"
#include "movement/movement_entry.h"
#include "ui/damaged_files.h"
#include "ui/palette.h"

namespace {

const char* FigureName(MovementSide s) { return s == MovementSide::From ? "Units Out" : "Units In"; }

// Lists each side whose sum is out of range. The form keeps its quantity, so the user can correct
// it with F5 and post again.
void ShowRefusals(Program& p, const PostingResult& result) {
  Console& con = p.con;
  ClearMessageArea(p);
  con.Beep();
  con.At(20, 5).Text("***  MOVEMENT NOT POSTED  ***   NOTHING WAS CHANGED").LineEnd();
  // With both sides refused the lines take rows 21 and 22, which leaves row 23 for the key prompt.
  int row = 21;
  for (MovementSide s : MovementSides) {
    const PostingSide& side = result.side(s);
    if (!side.beyondRange) continue;
    const StoreInfoRecord& store = p.StoreTable[side.storeLine];
    con.At(row++, 5).Text(FigureName(s)).Text(" at ");
    Paint(con, Palette::Heading);
    con.Text(TrimRight(store.name));
    Paint(con, Palette::FormValue);
    // Only sums beyond the 16-bit range get this far, so the sign is enough to pick the limit:
    // 32770 reads "above 32767", -32770 reads "below -32768".
    con.Text(" (")
        .Text(store.abbreviation)
        .Text(") would be ")
        .Text(std::to_string(side.sum))
        .Text(side.sum > 0 ? ", above 32767" : ", below -32768")
        .LineEnd();
  }
  con.At(23, 1);
  con.WaitAnyKey();
  AskForFunctionKey(p);
}

// The item will not print on the store's reports until it has a retail price.
void WarnRetailPrice(Program& p, int storeLine) {
  Console& con = p.con;
  ClearMessageArea(p);
  con.Beep();
  con.At(21, 5).Text("***  WARNING  ***   DATA ACCEPTED BUT WILL NOT PRINT ON REPORTS").LineEnd();
  con.At(22, 5).Text("Change ");
  Paint(con, Palette::Heading);
  con.Text(TrimRight(p.StoreTable[storeLine].name));
  Paint(con, Palette::FormValue);
  con.Text(" Retail Price To Greater Than $0.00").LineEnd();
  con.At(23, 1);
  con.WaitAnyKey();
}

void ShowStoreFileFull(Program& p, const CloseOutResult& result) {
  Console& con = p.con;
  con.Cls();
  con.Beep();
  con.At(8, 5).Text(result.fullFile).Text(" is full: it holds ").Text(std::to_string(result.held));
  con.Text(" movements,").LineEnd();
  // Room is the limit less what the file holds, so it can be above zero while more movements than
  // that are waiting.
  con.At(9, 5).Text("room for ").Text(std::to_string(MaxStoreMovements - result.held)).Text(" more; ");
  con.Text(std::to_string(result.waiting)).Text(" are waiting.").LineEnd();
  con.At(11, 5)
      .Text("Nothing was copied: every movement stays in ")
      .Text(p.files.movementLog.name())
      .Text(".")
      .LineEnd();
  con.At(12, 5).Text("Print the store's movement invoices and zero out its month (End of Month),").LineEnd();
  con.At(13, 5).Text("which empties the file; the next close-out then copies them.").LineEnd();
  con.At(15, 5).Text("Press Any Key To Continue");
  con.WaitKey();
}

}  // namespace

void PostMovementShown(Program& p, MovementForm& m) {
  Console& con = p.con;
  // Asked once. Any key but the space bar goes on with zero, and so does a zero typed again.
  if (m.quantity == 0) {
    con.Beep();
    ClearMessageArea(p);
    con.At(20, 5).Text("Quantity set to Zero").LineEnd();
    con.At(22, 5).Text("Press Any Key To Continue     <SPACE BAR> To Enter Quantity").LineEnd();
    if (con.WaitKey() == " ") EnterQuantity(p, m);
  }

  // Built after the question above, so that it carries a quantity just typed there.
  const MovementPosting posting{.masterRecord = m.masterRecord,
                                .item = m.item,
                                .quantity = m.quantity,
                                .fromLocation = m.fromLocation,
                                .toLocation = m.toLocation,
                                .invoiceNumber = m.invoiceNumber,
                                .invoiceDate = m.invoiceDate};
  // The warnings wait for their key before anything is written, so that no posting
  // stands half-written while one is up.
  PostingResult check = CheckMovementPosting(p, posting);
  if (check.outcome == PostingOutcome::SumBeyondRange) return ShowRefusals(p, check);
  // The form only holds an item found on file: a NoSuchItem answer does not reach here.
  if (check.outcome != PostingOutcome::Posted) return;
  // FROM and TO are tested separately, so a movement between two unpriced stores shows two
  // warnings, each with its own key.
  for (MovementSide s : MovementSides)
    if (check.side(s).unpriced) WarnRetailPrice(p, check.side(s).storeLine);

  // The quantity is cleared only when this second call reports Posted; otherwise the form keeps
  // it.
  if (PostMovement(p, posting).outcome != PostingOutcome::Posted) return;
  // A second F9 then meets the zero question instead of posting the same quantity again at once.
  m.quantity = 0;
  ShowQuantity(p, m);
  ClearMessageArea(p);
  con.At(20, 1).Text("Movement Complete, Continue With Next Stock # (F3-)").LineEnd();
  con.Text("or any other Function Key Action as needed").LineEnd();
}

void CloseOutMovementsShown(Program& p) {
  // Comes before the screen is cleared and the close-out starts, so a refusal leaves both undone.
  if (RefuseSharedMovementFile(p)) return;
  Console& con = p.con;
  con.Cls();
  con.At(10, 5).Text("Closing Out Movement Routine").LineEnd();
  // Brings the text to the screen now, since no key is awaited before the close-out begins.
  con.Refresh();
  CloseOutResult result = CloseOutMovements(p);
  if (result.outcome == CloseOutOutcome::StoreFileFull) ShowStoreFileFull(p, result);
}
