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
#include "ui/damaged_files.h"
#include "ui/function_keys.h"
#include "ui/key_table.h"
#include "ui/keys.h"
#include "ui/palette.h"

namespace {

// What a key of the edit screen edits: the field (none for F9 and F10, which end the
// edit), where it shows and is asked, its "X" template and the spaces printed over the
// answer (0: none).
struct StoreField {
  std::string StoreInfoRecord::*field = nullptr;
  size_t width = 0;
  int row = 0, column = 0;
  int xs = 0;
  int spacesAfter = 0;
  // Abbreviations are taken in capitals, as every location entry is, so that the
  // movement form's upper-cased FROM and TO find the store.
  bool upperCase = false;
  // F9: the edit ends with a save.
  bool saves = false;
};
using EditKey = KeyRow<StoreField>;

// The edit screen, one row per key, in the order the screen draws them.
const std::array<EditKey, 10> EditKeys = {{
    {.key = Key::F1,
     .caption = {5, 12, "NAME-"},
     .label = {5, 1, "F1- "},
     .action = {.field = &StoreInfoRecord::name, .width = 25, .row = 5, .column = 17, .xs = 15}},
    {.key = Key::F2,
     .caption = {6, 5, "Abreviation-"},
     .label = {6, 1, "F2- "},
     .action = {.field = &StoreInfoRecord::abbreviation,
                .width = 2,
                .row = 6,
                .column = 19,
                .xs = 2,
                .spacesAfter = 4,
                .upperCase = true}},
    {.key = Key::F3,
     .caption = {7, 5, " Address. 1- "},
     .label = {7, 1, "F3- "},
     .action = {.field = &StoreInfoRecord::address1,
                .width = 20,
                .row = 7,
                .column = 22,
                .xs = 20,
                .spacesAfter = 24}},
    {.key = Key::F4,
     .caption = {8, 5, " Address. 2-"},
     .label = {8, 1, "F4- "},
     .action = {.field = &StoreInfoRecord::address2,
                .width = 20,
                .row = 8,
                .column = 22,
                .xs = 20,
                .spacesAfter = 24}},
    {.key = Key::F5,
     .caption = {9, 5, " Address. 3-"},
     .label = {9, 1, "F5- "},
     .action = {.field = &StoreInfoRecord::address3,
                .width = 20,
                .row = 9,
                .column = 22,
                .xs = 20,
                .spacesAfter = 24}},
    {.key = Key::F6,
     .caption = {10, 5, " Address. 4-"},
     .label = {10, 1, "F6- "},
     .action = {.field = &StoreInfoRecord::address4,
                .width = 20,
                .row = 10,
                .column = 22,
                .xs = 20,
                .spacesAfter = 24}},
    {.key = Key::F7,
     .caption = {12, 5, " Current Inventory Month"},
     .label = {12, 1, "F7- "},
     .action = {.field = &StoreInfoRecord::currentMonth,
                .width = 10,
                .row = 12,
                .column = 31,
                .xs = 11,
                .spacesAfter = 24}},
    {.key = Key::F9,
     .caption = {15, 5, "All O.K. , Save Data"},
     .label = {15, 1, "F9- "},
     .action = {.saves = true}},
    {.key = Key::F10, .caption = {17, 5, "Menu   (Abandon Changes Not Saved)"}, .label = {16, 1, "F10- "}},
    // Esc abandons as F10 does; it never saves.
    {.key = Key::Escape},
}};

// Where the refusal of a line number shows: under the question, clear of the list
// (rows 4 to 18) and of "ENTER <99> FOR MENU" on row 24.
constexpr int MessageRow = 22;
constexpr int QuestionColumn = 30;

// The list of locations from StoreTable and the question; gives a line number that is
// 0, 99 or a listed line. Esc is 99: it must not start a new location as 0 would.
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
    con.At(21, QuestionColumn).PromptInput("ENTER 0 FOR NEW LOCATION", n, InputOptions{.escape = true});
    if (con.Escaped()) return 99;
    if (IsListedLineNumber(n, p.StoreCount)) return n;
  }
}

void DrawEditScreen(Console& con, int16_t n, const StoreInfoRecord& buffer) {
  for (const EditKey& k : EditKeys)
    if (k.action.field) con.At(k.action.row, k.action.column).Text(buffer.*k.action.field).LineEnd();
  con.At(3, 20).Text("For Line Number ").Number(static_cast<long>(n)).LineEnd();
  for (const EditKey& k : EditKeys) ShowCaption(con, k.caption);
  Paint(con, Palette::KeyLabel);
  for (const EditKey& k : EditKeys) ShowCaption(con, k.label);
  Paint(con, Palette::Screen);
}

// Esc leaves the field as it was; the screen shows it again before the next key.
void AskField(Console& con, const StoreField& k, StoreInfoRecord& buffer) {
  con.At(k.row, k.column).Text(std::string(static_cast<size_t>(k.xs), 'X')).LineEnd();
  std::string typed = con.At(k.row, k.column).PromptInput("", InputOptions{.escape = true});
  if (!con.Escaped()) buffer.*k.field = FieldText(k.upperCase ? UpperCase(typed) : typed, k.width);
  if (k.spacesAfter) con.At(k.row, k.column).Spaces(k.spacesAfter).LineEnd();
}

// F9: saves the record buffer as record `line`, or shows why its abbreviation is
// refused, or that another terminal changed the record since it was `shown`, and
// writes nothing.
void SaveStoreLocationShown(Program& p, int16_t line, const StoreInfoRecord& shown,
                            const StoreInfoRecord& buffer) {
  Console& con = p.con;
  std::string refusal;
  switch (SaveStoreLocation(p, line, buffer, shown)) {
    case StoreLocationSave::Saved: return;
    case StoreLocationSave::AbbreviationTooShort:
      refusal = "STORE ABBREVIATION MUST HAVE 2 LETTER ID, <ENTER> TO CONTINUE";
      break;
    case StoreLocationSave::AbbreviationCanMakePath:
      refusal = "STORE ABBREVIATION: NO / \\ : OR CONTROL CODES, <ENTER> TO CONTINUE";
      break;
    case StoreLocationSave::AbbreviationTaken:
      refusal = "ANOTHER STORE HAS THIS ABBREVIATION, <ENTER> TO CONTINUE";
      break;
    case StoreLocationSave::ChangedElsewhere:
      refusal = std::string(ChangedElsewhereMessage) + ", <ENTER> TO CONTINUE";
      break;
  }
  con.Cls();
  con.At(5, 10).PromptInput(refusal);
}

// The edit loop of line n, until F9 or F10.
void EditLocation(Program& p, int16_t n, StoreInfoRecord& buffer) {
  Console& con = p.con;
  const StoreInfoRecord shown = buffer;
  RunKeys(
      con, EditKeys, [&] { DrawEditScreen(con, n, buffer); }, [&con] { KeyNotActive(con); },
      [&](const EditKey& k) {
        if (k.action.field) {
          AskField(con, k.action, buffer);
          return false;
        }
        if (k.action.saves) SaveStoreLocationShown(p, n, shown, buffer);
        return true;
      });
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
