#include "movement/movement_routine.h"

#include <array>

#include "movement/movement_entry.h"
#include "movement/movement_posting.h"
#include "ui/damaged_files.h"
#include "ui/function_keys.h"
#include "ui/key_table.h"
#include "ui/keys.h"
#include "ui/palette.h"

namespace {

// The form's texts that belong to no key.
const std::array<Caption, 5> FormTexts = {{
    {1, 30, "STOCK MOVEMENT ROUTINE"},
    {3, 7, "Moving Stock Items"},
    {8, 8, "Description-"},
    {14, 7, "Update Files"},
    {15, 47, "Save info. with F9- First"},
}};

// What a key does on the form; true leaves the routine.
using FormAction = bool (*)(Program&, MovementForm&);
using FormKey = KeyRow<FormAction>;

// The M answer to an unknown stock number leaves the routine, closing out as F10 does.
bool LeaveOnMenuAnswer(Program& p, MovementForm& m) {
  if (EnterStockNumber(p, m) != StockNumberChoice::Menu) return false;
  CloseOutMovementsShown(p);
  return true;
}

template <void (*Step)(Program&, MovementForm&)>
bool Then(Program& p, MovementForm& m) {
  Step(p, m);
  return false;
}

const std::array<FormKey, 9> FormKeys = {{
    {Key::F1, {5, 7, "FROM:"}, {5, 3, "F1-"}, Then<EnterFromLocation>},
    {Key::F2, {5, 26, "TO:"}, {5, 22, "F2-"}, Then<EnterToLocation>},
    {Key::F3, {7, 7, "Stock Number-"}, {7, 3, "F3-"}, LeaveOnMenuAnswer},
    {Key::F4, {2, 64, "DATE"}, {3, 58, "F4-"}, Then<EnterInvoiceDate>},
    {Key::F5, {10, 11, "Quantity-"}, {10, 5, "F5-"}, Then<EnterQuantity>},
    {Key::F6, {7, 63, "Invoice #"}, {7, 58, "F6-"}, Then<EnterInvoiceNumber>},
    // Accepted; the form stays as it is.
    {Key::F8, {10, 62, "Cost-"}, {10, 58, "F8-"}, [](Program&, MovementForm&) { return false; }},
    {Key::F9, {13, 7, "Information O.K."}, {13, 3, "F9-"}, Then<PostMovementShown>},
    {Key::F10,
     {14, 47, "Exit Stock Movement Routine"},
     {14, 42, "F10-"},
     [](Program& p, MovementForm&) { return CloseOutMovementsShown(p), true; }},
}};

void KeyNotActiveOnTheForm(Program& p) {
  Console& con = p.con;
  KeyNotActivePrompt(con);
  con.At(20, 1).Text("MAKE FUNCTION KEY CHOICE").LineEnd();
}

void DrawFormTexts(Program& p) {
  Console& con = p.con;
  Paint(con, Palette::Screen);
  for (const Caption& t : FormTexts) ShowCaption(con, t);
  for (const FormKey& k : FormKeys) ShowCaption(con, k.caption);
  Paint(con, Palette::KeyLabel);
  for (const FormKey& k : FormKeys) ShowCaption(con, k.label);
}

// Three malformed numbers at one question ("Redo from start") scroll the screen up, and
// the values shown after that would stand over other texts. The form goes back where
// it was drawn, with every value shown so far; the message area keeps what the last
// step left there.
void RedrawMovementForm(Program& p, MovementForm& m) {
  Console& con = p.con;
  con.Color(m.formAttribute & 0x0F, (m.formAttribute >> 4) & 0x07);
  for (int row = 1; row <= 18; ++row) con.At(row, 1).Spaces(80);
  DrawFormTexts(p);
  Paint(con, Palette::Screen);
  if (!m.dateTyped) con.At(3, 62).Text(m.invoiceDate).LineEnd();
  Paint(con, Palette::FormValue);
  if (m.dateTyped) con.At(3, 62).Text(m.invoiceDate + "  ");
  ShowLocations(p, m);
  if (m.itemShown) ShowItem(p, m);
  if (m.invoiceShown) ShowInvoiceNumber(p, m);
  if (m.quantityShown) ShowQuantity(p, m);
}

}  // namespace

void DrawMovementScreen(Program& p, MovementForm& m) {
  Console& con = p.con;
  con.Foreground(Colour::DarkGrey);
  con.Cls();
  m.formAttribute = con.Attribute();
  std::string today = p.platform.Today();  // MM-DD-YYYY
  m.invoiceDate = today.substr(0, 6) + (today.size() >= 2 ? today.substr(today.size() - 2) : "");
  DrawFormTexts(p);
  Paint(con, Palette::Screen);
  con.At(3, 62).Text(m.invoiceDate).LineEnd();
  // A fresh screen: nothing stands where the values go.
  m.fromShown = m.toShown = m.quantityShown = m.invoiceShown = 0;
  m.itemShown = m.dateTyped = false;
  m.dateShown = static_cast<int>(m.invoiceDate.size());
  Paint(con, Palette::KeyLabel);
}

void MovementRoutine(Program& p, MovementForm& m) {
  if (RefuseWrite(p)) return;
  DrawMovementScreen(p, m);
  long scrolls = p.con.Scrolls();
  auto keepFormInPlace = [&] {
    if (p.con.Scrolls() == scrolls) return;
    RedrawMovementForm(p, m);
    scrolls = p.con.Scrolls();
  };
  if (LeaveOnMenuAnswer(p, m)) return;
  keepFormInPlace();
  EnterFromLocation(p, m);
  EnterToLocation(p, m);
  EnterInvoiceNumber(p, m);
  RunKeys(
      p.con, FormKeys, keepFormInPlace, [&p] { KeyNotActiveOnTheForm(p); },
      [&](const FormKey& k) { return k.action(p, m); });
}
