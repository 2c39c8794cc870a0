/*
 * Carries out a CSV import from the command line, from reading the file to the exit status. The
 * CSV is read whole before the data directory is touched; the writer lock is then taken and held
 * to the end, so the plan is made and written against the same tables. Planning comes first and
 * applying last, and a dry run, a refused row or an empty plan ends the work between the two.
 * Results go to `out`, while failures go to `err`.
 */
#include "app/import_csv.h"

#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <fstream>
#include <iterator>

#include "core/datafile.h"
#include "core/storage.h"
#include "core/transaction.h"
#include "model/csv_import.h"
#include "model/data_files.h"
#include "model/file_check.h"

namespace {

// The time a lock holder is shown with, as the program writes it.
std::string Now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%m-%d-%Y %H:%M", &tm);
  return text;
}

// Only exactly 1 takes the singular: 0 gives "0 items", 1 gives "1 item".
std::string Plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Row 0 marks a refusal of the file as a whole, so the file's name stands in place of a row. An
// empty column means that the row as a whole is refused.
void PrintRefusal(std::FILE* out, const std::string& file, const ImportRefusal& r) {
  if (r.row == 0)
    std::fprintf(out, "%s: %s\n", file.c_str(), r.reason.c_str());
  else if (r.column.empty())
    std::fprintf(out, "row %d: %s\n", r.row, r.reason.c_str());
  else
    std::fprintf(out, "row %d, column \"%s\": %s\n", r.row, r.column.c_str(), r.reason.c_str());
}

std::string Summary(const ImportPlan& plan) {
  return Plural(plan.Added(), "item", "items") + " to add, " + Plural(plan.ItemsChanged(), "item", "items") +
         " to change (" + Plural(plan.StoreLinesChanged(), "store line", "store lines") + ")";
}

}  // namespace

// Once the data files are open, each return inside the try closes them first; a new early return
// there must do the same.
int ImportCsv(const std::string& dataDir, const std::string& csvFile, bool apply, std::FILE* out,
              std::FILE* err) {
  std::ifstream in(csvFile, std::ios::binary);
  if (!in) {
    std::fprintf(err, "inventory: %s: %s\n", csvFile.c_str(), FailureText(errno).c_str());
    return 1;
  }
  // The extra parentheses around the first iterator matter: without them the line would declare a
  // function instead of reading the file.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    std::fprintf(err, "inventory: %s: %s\n", csvFile.c_str(), FailureText(errno).c_str());
    return 1;
  }
  struct stat st;
  if (::stat(dataDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    std::fprintf(err, "inventory: %s: %s\n", dataDir.c_str(), FailureText(errno ? errno : ENOTDIR).c_str());
    return 1;
  }
  // The import writes as the program does, so it waits for no one: a running copy
  // keeps the files to itself.
  WriterLock lock;
  std::string refusal;
  if (!lock.Take(PosixStorage(), dataDir, Now(), refusal)) {
    std::fprintf(err, "inventory: %s\n", refusal.c_str());
    return 3;
  }
  // Asked only under the lock, when no other writer can be in the middle of an operation. A plan
  // made from half-finished tables would be wrong.
  if (Journal::HoldsChanges(dataDir)) {
    std::fprintf(err,
                 "inventory: An interrupted operation is waiting in %s: start the program once to finish "
                 "it, then import\n",
                 Journal::FileName);
    return 1;
  }
  try {
    Inventory inv(dataDir);
    OpenDataFiles(inv, false);
    LoadTables(inv);
    // Damage is looked for before planning, because the plan is worked out from these same tables.
    std::vector<std::string> problems = FindFileProblems(inv);
    if (!problems.empty()) {
      for (const std::string& p : problems) std::fprintf(err, "inventory: %s\n", p.c_str());
      std::fprintf(err,
                   "inventory: the data files are damaged; nothing was imported. Repair them or restore a "
                   "backup.\n");
      CloseDataFiles(inv);
      return 2;
    }
    ImportPlan plan = PlanCsvImport(inv, text);
    for (const std::string& line : plan.Describe()) std::fprintf(out, "%s\n", line.c_str());
    for (const ImportRefusal& r : plan.refused) PrintRefusal(out, csvFile, r);
    // One refused row stops the whole import, with or without --apply: 99 good rows and 1 bad one
    // write nothing. The refusals are all printed by now, so one run shows everything to correct.
    if (!plan.Ok()) {
      std::fprintf(out, "%s refused; nothing was written.\n",
                   Plural(static_cast<int>(plan.refused.size()), "problem", "problems").c_str());
      CloseDataFiles(inv);
      return 1;
    }
    if (!apply) {
      std::fprintf(out, "%s read: %s. Nothing was written; --apply does it.\n",
                   Plural(plan.rows, "row", "rows").c_str(), Summary(plan).c_str());
      CloseDataFiles(inv);
      return 0;
    }
    if (!plan.ChangesAnything()) {
      std::fprintf(out, "%s read: nothing to change.\n", Plural(plan.rows, "row", "rows").c_str());
      CloseDataFiles(inv);
      return 0;
    }
    // Reached only with --apply, no refusals and something to change.
    CreateMissingFiles(inv);
    ApplyCsvImport(inv, plan);
    std::fprintf(out, "Done: %s added, %s changed (%s)%s.\n", Plural(plan.Added(), "item", "items").c_str(),
                 Plural(plan.ItemsChanged(), "item", "items").c_str(),
                 Plural(plan.StoreLinesChanged(), "store line", "store lines").c_str(),
                 plan.Added() > 0 ? "; the stock index is sorted" : "");
    CloseDataFiles(inv);
    return 0;
  } catch (const FatalError& e) {
    // Cut short after its commit, the import is finished by the next start; before it,
    // nothing reached the files.
    bool committed = Journal::HoldsChanges(dataDir);
    // The lock was declared outside the try, so it is still held while the journal decides which
    // message is true.
    std::fprintf(err, "inventory: %s; %s\n", e.what(),
                 committed ? "the next start of the program finishes the import" : "nothing was imported");
    return 1;
  }
}
