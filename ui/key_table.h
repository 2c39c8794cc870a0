// The one shape of a key table, and the one key loop. Every menu, form and editor keeps
// each key's code, what the screen shows for it and what it does in one row of a table,
// so that drawing and dispatch read the same rows and cannot drift apart.
#pragma once

#include <string>

#include "core/console.h"
#include "core/transaction.h"

// A text at its place on the screen; no text: nothing shown.
struct Caption {
  int row = 0, column = 0;
  const char* text = nullptr;
};

// One key: its code (Key::F1 ...), what the key does as the screen says it, the key's
// own label where the screen shows one ("F1- "), and what it does. The action is what
// the table's screen needs: a function to call, or (for an editor) the field the key
// edits. Editor rows name their members: {.key = Key::F1, .caption = {...}, ...}.
template <class Action>
struct KeyRow {
  int key = 0;
  Caption caption{};
  Caption label{};
  Action action{};
};

// Shows a caption in the current colour, with a line end as every caption has.
inline void ShowCaption(Console& con, const Caption& c) {
  if (c.text) con.At(c.row, c.column).Text(c.text).LineEnd();
}

// The row of `table` for key code `code`, or null.
template <class Table>
const typename Table::value_type* FindKey(const Table& table, int code) {
  for (const auto& row : table)
    if (row.key == code) return &row;
  return nullptr;
}

// The key loop of every menu and form: `draw` before each key, then the key's row; a key
// the table lacks gets the screen's `notActive` answer and the loop goes on. `run` does
// the row's work and says whether the loop ends.
template <class Table, class Draw, class NotActive, class Run>
void RunKeys(Console& con, const Table& table, Draw draw, NotActive notActive, Run run) {
  for (;;) {
    draw();
    const auto* row = FindKey(table, Console::KeyCode(con.WaitKey()));
    if (!row) {
      notActive();
      continue;
    }
    try {
      if (run(*row)) return;
    } catch (const GaveUpWaiting&) {
      // Given up before anything was read or written: the screen stays as it was.
    }
  }
}
