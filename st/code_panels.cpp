// Placeholder until the code tables are built.
#include "st/code_panels.h"

void ShowCategoryPanel(Program& p) { ClearCodePanel(p.con); }
void ShowManufacturerPanel(Program& p) { ClearCodePanel(p.con); }

void ClearCodePanel(Console& con) {
  con.Background(8);
  for (int row = 5; row <= 24; ++row) con.At(row, 61).Spaces(20);
  con.Color(1, 7);
}
