#include "movement/movement_routine.h"

#include <array>

#include "movement/movement_entry.h"
#include "movement/movement_posting.h"
#include "ui/damaged_files.h"
#include "ui/function_keys.h"

namespace {

struct FormText {
  int row, column;
  const char* text;
};

const std::array<FormText, 14> FormTexts = {{
    {1, 30, "STOCK MOVEMENT ROUTINE"},
    {3, 7, "Moving Stock Items"},
    {5, 7, "FROM:"},
    {5, 26, "TO:"},
    {2, 64, "DATE"},
    {7, 7, "Stock Number-"},
    {8, 8, "Description-"},
    {7, 63, "Invoice #"},
    {10, 62, "Cost-"},
    {10, 11, "Quantity-"},
    {13, 7, "Information O.K."},
    {14, 7, "Update Files"},
    {14, 47, "Exit Stock Movement Routine"},
    {15, 47, "Save info. with F9- First"},
}};

// One row per key: its label on the form and what it does; true leaves the routine.
struct FormKey {
  int keyCode;
  FormText label;
  bool (*action)(Program&, MovementForm&);
};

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
    {59, {5, 3, "F1-"}, Then<EnterFromLocation>},
    {60, {5, 22, "F2-"}, Then<EnterToLocation>},
    {61, {7, 3, "F3-"}, LeaveOnMenuAnswer},
    {62, {3, 58, "F4-"}, Then<EnterInvoiceDate>},
    {63, {10, 5, "F5-"}, Then<EnterQuantity>},
    {64, {7, 58, "F6-"}, Then<EnterInvoiceNumber>},
    {66,
     {10, 58, "F8-"},
     [](Program&, MovementForm&) { return false; }},  // accepted; the form stays as it is
    {67, {13, 3, "F9-"}, Then<PostMovementShown>},
    {68, {14, 42, "F10-"}, [](Program& p, MovementForm&) { return CloseOutMovementsShown(p), true; }},
}};

void KeyNotActiveOnTheForm(Program& p) {
  Console& con = p.con;
  KeyNotActivePrompt(con);
  con.At(20, 1).Text("MAKE FUNCTION KEY CHOICE").LineEnd();
}

void DrawFormTexts(Program& p) {
  Console& con = p.con;
  con.Color(15, 1);
  for (const FormText& t : FormTexts) con.At(t.row, t.column).Text(t.text).LineEnd();
  con.Color(10, 8);
  for (const FormKey& k : FormKeys) con.At(k.label.row, k.label.column).Text(k.label.text).LineEnd();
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
  con.Color(15, 1);
  if (!m.dateTyped) con.At(3, 62).Text(m.invoiceDate).LineEnd();
  con.Color(4, 7);
  if (m.dateTyped) con.At(3, 62).Text(m.invoiceDate + "  ");
  ShowLocations(p, m);
  if (m.itemShown) ShowItem(p, m);
  if (m.invoiceShown) ShowInvoiceNumber(p, m);
  if (m.quantityShown) ShowQuantity(p, m);
}

}  // namespace

void DrawMovementScreen(Program& p, MovementForm& m) {
  Console& con = p.con;
  con.Foreground(8);
  con.Cls();
  m.formAttribute = con.Attribute();
  std::string today = p.platform.Today();  // MM-DD-YYYY
  m.invoiceDate = today.substr(0, 6) + (today.size() >= 2 ? today.substr(today.size() - 2) : "");
  DrawFormTexts(p);
  con.Color(15, 1);
  con.At(3, 62).Text(m.invoiceDate).LineEnd();
  // A fresh screen: nothing stands where the values go.
  m.fromShown = m.toShown = m.quantityShown = m.invoiceShown = 0;
  m.itemShown = m.dateTyped = false;
  m.dateShown = static_cast<int>(m.invoiceDate.size());
  con.Color(10, 8);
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
  keepFormInPlace();
  for (;;) {
    int code = Console::KeyCode(p.con.WaitKey());
    const FormKey* key = nullptr;
    for (const FormKey& k : FormKeys)
      if (k.keyCode == code) key = &k;
    if (!key) {
      KeyNotActiveOnTheForm(p);
    } else if (key->action(p, m)) {
      return;
    }
    keepFormInPlace();
  }
}
