// The month-end zero-out screens: the stores to close, the go-ahead, the backup, then
// per store: the question for a store whose counts were not merged, its new month, the
// zeroing and, once it is on disk, the word that it is complete.
#include "eom/zero_out.h"

#include <string>

#include "eom/report_framework.h"
#include "model/count_merge.h"
#include "model/file_names.h"
#include "model/zero_out.h"
#include "ui/damaged_files.h"

namespace {

// The backup before the first store is touched; its folder, or "" after telling the user
// why there is none (then nothing is zeroed).
std::string TakeBackup(Program& p) {
  Console& con = p.con;
  con.Cls();
  con.At(15, 10).Text("SAVING THE DATA FILES BEFORE THE ZERO OUT");
  con.Refresh();
  const FolderCopy copy = BackUpBeforeZeroOut(p, p.platform);
  if (copy.error.empty()) return copy.folder;
  con.Cls();
  con.Beep();
  con.At(10, 5).Text("***  ZERO OUT NOT DONE  ***   NOTHING WAS CHANGED").LineEnd();
  con.At(12, 5).Text("The backup of the data files could not be made:").LineEnd();
  con.At(13, 5).Text(copy.error).LineEnd();
  con.At(15, 5);
  con.WaitAnyKey();
  return "";
}

// A store whose counts were not merged since its last zero-out would start its month
// with every beginning inventory 0; only a typed YES lets that happen. True to go on.
bool ConfirmUnmergedStore(Program& p, const std::string& name) {
  Console& con = p.con;
  con.Beep();
  ShowStoreWarning(con, name,
                   {"The counts of this store were not merged since its last zero-out.",
                    "Zeroing it out now, its stock becomes the counted quantities,", "which are all 0."},
                   "Type YES to zero it out anyway,  anything else skips this store");
  const std::string answer = con.At(16, 5).PromptInput("", InputOptions{.escape = true});
  return !con.Escaped() && UpperCase(answer) == "YES";
}

// The month is asked before anything is written, and the store is called complete only
// once its zero-out is on disk: ended at the question, the store is as it was.
void ZeroOutStore(Program& p, MergeResumePoint& resume, int line, const std::string& backupFolder) {
  Console& con = p.con;
  const std::string name = StoreName(p, line);
  // A store above the item lines has no stock to lose; it only gets its month.
  if (line <= ItemStoreLineCount && !MergedThisMonth(p, line) && !ConfirmUnmergedStore(p, name)) return;
  con.Cls();
  con.At(10, 15).Text("End of Month Zero Out For ").Text(name);
  con.At(12, 15).Text("Enter New Current Accounting Month ").LineEnd();
  con.At(20, 15).Text("Backup taken before zeroing: ").Text(backupFolder);
  std::string month;
  con.At(14, 15).PromptInput("", month);

  con.Cls();
  con.At(15, 10).Text("ZEROING OUT ").Text(name);
  con.Refresh();
  StoreZeroOut(p, line).Complete(month);
  con.Cls();
  con.At(10, 15).Text("End of Month Zero Out Complete For ").Text(name);
  con.At(20, 15).Text("Backup taken before zeroing: ").Text(backupFolder);
  // A merge of this store stopped part-way belongs to the month just closed: going on
  // with it would put last month's counts into the new one.
  if (resume.position != 0 && resume.storeLine == line) resume = {};
  const uint8_t attr = con.Attribute();
  con.At(22, 15);
  con.WaitAnyKey();
  con.Color(attr & 0x0F, (attr >> 4) & 0x07);
}

}  // namespace

void ZeroOutMonth(Program& p, MergeResumePoint& resume) {
  if (RefuseWrite(p) || RefuseSharedMovementFile(p)) return;
  Console& con = p.con;
  con.Cls();
  con.At(20, 34).Text("EOM Reset / Zero-out");
  StoreSelection selection = SelectStoreLines(p);
  if (selection.abandoned) return;

  con.Cls();
  con.At(5, 5).Text("EOM Reset / Zero-out").LineEnd();
  con.LineEnd();
  for (int i = 1; i <= selection.count; ++i) con.Text(StoreName(p, selection.lines[i])).LineEnd();
  con.At(10, 45).Text("<ENTER> To Continue");
  con.At(13, 45).Text("<SPACE BAR> To Abort Zero Out");
  // Esc is a way out, never the go-ahead.
  const std::string key = con.WaitKey();
  if (key == " " || key == "\x1b") return;
  if (selection.count == 0) return;

  const std::string backupFolder = TakeBackup(p);
  if (backupFolder.empty()) return;
  for (int i = 1; i <= selection.count; ++i) ZeroOutStore(p, resume, selection.lines[i], backupFolder);
}
