// The store location editor: the list of locations, the choice of a line,
// and the edit loop of one location with F1 to F7 for its fields, F9 to save and F10
// to abandon. However it ends, StoreCount is the record count of STRINF.DT2 (plus the
// new location, when one was started) and StoreTable holds exactly those entries.
#include "st/store_location_editor.h"

#include <algorithm>
#include <array>
#include <string>

#include "model/store_location.h"
#include "st/code_editor.h"
#include "st/code_tables_menu.h"
#include "ui/damaged_files.h"

namespace {

// The edit screen, one row per key, in the order the screen draws them: the field the key
// changes (none for F9 and F10), where it shows and is asked, its "X" template and the
// spaces printed over the answer (0: none), its label and its key label.
struct EditKey {
  int keyCode;
  std::string StoreInfoRecord::*field;
  size_t width;
  int row, column;
  int xs;
  int spacesAfter;
  int labelRow, labelColumn;
  const char* label;
  int keyLabelRow;
  const char* keyLabel;
  // Abbreviations are taken in capitals, as every location entry is, so that the
  // movement form's upper-cased FROM and TO find the store.
  bool upperCase = false;
};

const std::array<EditKey, 9> EditKeys = {{
    {59, &StoreInfoRecord::name, 25, 5, 17, 15, 0, 5, 12, "NAME-", 5, "F1- "},
    {60, &StoreInfoRecord::abbreviation, 2, 6, 19, 2, 4, 6, 5, "Abreviation-", 6, "F2- ", true},
    {61, &StoreInfoRecord::address1, 20, 7, 22, 20, 24, 7, 5, " Address. 1- ", 7, "F3- "},
    {62, &StoreInfoRecord::address2, 20, 8, 22, 20, 24, 8, 5, " Address. 2-", 8, "F4- "},
    {63, &StoreInfoRecord::address3, 20, 9, 22, 20, 24, 9, 5, " Address. 3-", 9, "F5- "},
    {64, &StoreInfoRecord::address4, 20, 10, 22, 20, 24, 10, 5, " Address. 4-", 10, "F6- "},
    {65, &StoreInfoRecord::currentMonth, 10, 12, 31, 11, 24, 12, 5, " Current Inventory Month", 12, "F7- "},
    {67, nullptr, 0, 0, 0, 0, 0, 15, 5, "All O.K. , Save Data", 15, "F9- "},
    {68, nullptr, 0, 0, 0, 0, 0, 17, 5, "Menu   (Abandon Changes Not Saved)", 16, "F10- "},
}};

constexpr int SaveKey = 67;

// Where the refusal of a line number shows: under the question, clear of the list
// (rows 4 to 18) and of "ENTER <99> FOR MENU" on row 24.
constexpr int MessageRow = 22;
constexpr int QuestionColumn = 30;

// The list of locations from StoreTable and the question; gives a line number that is
// 0, 99 or a listed line.
int16_t ChooseLine(Program& p) {
  Console& con = p.con;
  for (bool refused = false;; refused = true) {
    con.Cls();
    for (int k = 1; k <= p.StoreCount; ++k) {
      StoreInfoRecord r = k < static_cast<int>(p.StoreTable.size()) ? p.StoreTable[k] : StoreInfoRecord{};
      if (k <= 15) {
        con.Locate(k + 3, 1);
      } else {
        con.Locate(k - 12, 40);
      }
      con.Text("#").Number(static_cast<long>(k)).Text(r.name).Text(" ").Text(r.currentMonth);
    }
    con.At(24, 25).Text("ENTER <99> FOR MENU");
    con.At(20, QuestionColumn).Text("ENTER LINE NUMBER TO CHANGE").LineEnd();
    if (refused) con.At(MessageRow, QuestionColumn).Text(LineNotInListMessage).LineEnd();
    int16_t n = 0;
    con.At(21, QuestionColumn).PromptInput("ENTER 0 FOR NEW LOCATION", n);
    if (IsListedLineNumber(n, p.StoreCount)) return n;
  }
}

void DrawEditScreen(Console& con, int16_t n, const StoreInfoRecord& buffer) {
  for (const EditKey& k : EditKeys)
    if (k.field) con.At(k.row, k.column).Text(buffer.*k.field).LineEnd();
  con.At(3, 20).Text("For Line Number ").Number(static_cast<long>(n)).LineEnd();
  for (const EditKey& k : EditKeys) con.At(k.labelRow, k.labelColumn).Text(k.label).LineEnd();
  con.Color(10, 8);
  for (const EditKey& k : EditKeys) con.At(k.keyLabelRow, 1).Text(k.keyLabel).LineEnd();
  con.Color(15, 1);
}

void AskField(Console& con, const EditKey& k, StoreInfoRecord& buffer) {
  con.At(k.row, k.column).Text(std::string(static_cast<size_t>(k.xs), 'X')).LineEnd();
  std::string typed = con.At(k.row, k.column).PromptInput("");
  buffer.*k.field = FieldText(k.upperCase ? UpperCase(typed) : typed, k.width);
  if (k.spacesAfter) con.At(k.row, k.column).Spaces(k.spacesAfter).LineEnd();
}

// F9: saves the record buffer as record `line`, or shows why its abbreviation is
// refused and writes nothing.
void SaveStoreLocationShown(Program& p, int16_t line, const StoreInfoRecord& buffer) {
  Console& con = p.con;
  const char* refusal = nullptr;
  switch (SaveStoreLocation(p, line, buffer)) {
    case StoreLocationSave::Saved: return;
    case StoreLocationSave::AbbreviationTooShort:
      refusal = "STORE ABBREVIATION MUST HAVE 2 LETTER ID, <ENTER> TO CONTINUE";
      break;
    case StoreLocationSave::AbbreviationCanMakePath:
      refusal = "STORE ABBREVIATION: NO / \\ : OR CONTROL CODES, <ENTER> TO CONTINUE";
      break;
  }
  con.Cls();
  con.At(5, 10).PromptInput(refusal);
}

// The edit loop of line n, until F9 or F10.
void EditLocation(Program& p, int16_t n, StoreInfoRecord& buffer) {
  Console& con = p.con;
  for (;;) {
    DrawEditScreen(con, n, buffer);
    int code = Console::KeyCode(con.WaitKey());
    const EditKey* key = nullptr;
    for (const EditKey& k : EditKeys)
      if (k.keyCode == code) key = &k;
    if (!key) {
      KeyNotActive(con);
    } else if (key->field) {
      AskField(con, *key, buffer);
    } else {
      if (key->keyCode == SaveKey) SaveStoreLocationShown(p, n, buffer);
      return;
    }
  }
}

}  // namespace

void StoreLocationEditor(Program& p) {
  Console& con = p.con;
  CountStoreLocations(p);
  int16_t n = ChooseLine(p);
  con.Cls();
  if (n == 0 && !RoomForNewStoreLocation(p)) {
    con.At(1, 1).Text("Location File Full;  Program has room for 30 locations ").LineEnd();
    con.Text("Press any Key to Go On");
    con.WaitKey();
  } else if (n != 99 && !RefuseWrite(p)) {
    if (n == 0) n = AddStoreLocationLine(p);
    con.At(3, 20)
        .Text("For Line Number ")
        .Number(static_cast<long>(n))
        .Text("Start New Location Record")
        .LineEnd();
    StoreInfoRecord buffer = p.files.storeInfo.Read<StoreInfoRecord>(n);
    EditLocation(p, n, buffer);
  }
  // Every way out: after 99 and a full file too, so that StoreTable has exactly the
  // StoreCount entries just counted.
  ReloadStoreTable(p);
}
