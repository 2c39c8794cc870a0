#include "ui/program.h"

#include "model/stock_index.h"
#include "ui/palette.h"

Program::Program(Console& console, Printer& printer_, Platform& platform_, std::string dir, Storage& storage)
    : Inventory(std::move(dir), storage), con(console), printer(printer_), platform(platform_) {
  con.SetKeyWaits(
      this,
      [this] {
        printer.Flush();
        // No read is held while the user thinks: another terminal's commit would wait for it.
        // A key typed ahead is taken at once, and the reads are kept over it, unless such a
        // commit waits already.
        FolderLocks* locks = journal.locks();
        readsKept_ = locks && locks->Reading() && con.KeyWaiting() && !locks->WriterWaiting();
        if (locks && !readsKept_) pausedReads_ = locks->PauseReads();
      },
      [this] {
        if (FolderLocks* locks = journal.locks()) {
          if (!readsKept_) locks->ResumeReads(pausedReads_);
          // What the key does, it does on the files as other terminals left them: a number
          // another terminal added since is found, a figure it posted is shown.
          journal.CatchUp();
        }
        pausedReads_ = 0;
      });
  journal.WaitWith([this](const std::string& holder) { return WaitForTurn(holder); },
                   [this] { TurnTaken(); });
}

bool Program::WaitForTurn(const std::string& holder) {
  if (!waiting_) {
    beforeWait_ = con.Cells();
    waitRow_ = con.CursorRow();
    waitColumn_ = con.CursorColumn();
    waiting_ = true;
    Paint(con, Palette::Alarm);
    std::string who = holder.empty() ? "" : " (" + holder + ")";
    con.At(24, 1).Text(FieldText("Waiting for another terminal" + who + " ... Esc to give up", 79));
  }
  std::string key = con.PollKey(100);
  if (key != "\x1b") return true;
  TurnTaken();
  return false;
}

void Program::TurnTaken() {
  if (!waiting_) return;
  waiting_ = false;
  con.Restore(beforeWait_, waitRow_, waitColumn_);
  con.Refresh();
}

void Program::TablesReloaded() {
  // The item on the screen is the same record wherever its entry now stands.
  if (CurrentMasterRecord > 0) IndexPosition = IndexPositionOf(*this, CurrentMasterRecord, IndexPosition);
}

Program::~Program() {
  // The journal outlives this part of the object and must not call back into it.
  journal.WaitWith(nullptr, nullptr);
  con.DropKeyWaits(this);
}
