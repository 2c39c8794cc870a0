// Damaged data files at start-up: each problem is named on the check screen, the user
// goes on read-only or leaves, and either way not one byte on disk changes.
#include "model/file_check.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "app/startup.h"
#include "support/harness.h"
#include "ui/damaged_files.h"

namespace {

// Every entry of the directory: its name and, for a file, its bytes; for a link, where
// it points.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
  // A map keeps the names sorted, so two snapshots compare equal whatever order the directory
  // lists its entries in.
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    // The link test has to come before the read: reading goes through the link, and some cases
    // here have links that lead nowhere. The target is recorded as text, so a link replaced by a
    // file would show as a change.
    if (e.is_symlink()) {
      out[name] = "-> " + std::filesystem::read_symlink(e.path()).string();
    } else {
      std::vector<uint8_t> b = ReadFileBytes(e.path().string());
      out[name] = std::string(b.begin(), b.end());
    }
  }
  return out;
}

// Cuts a file or lengthens it with zero bytes. A failed assertion leaves only this helper, not the
// test that called it.
void Resize(const std::string& path, off_t bytes) { ASSERT_EQ(::truncate(path.c_str(), bytes), 0) << path; }

class FileCheckTest : public ScreenTest {
 protected:
  // Runs the whole program from start-up on `keys`; the exit status, or -1 when the
  // script ran out first.
  int RunProgram(const std::string& keys) { return RunProgram(dir.path(), keys); }
  // Each call builds a new Program on the folder, so the files are loaded and checked again, as at
  // a real start. With -1 the screen keeps what the program showed while waiting for the next key,
  // and that is what the tests read.
  int RunProgram(const std::string& data, const std::string& keys) {
    program = std::make_unique<Program>(con, printer, platform, data);
    terminal.Type(keys);
    try {
      return RunInventory(p());
    } catch (const ScriptExhausted&) {
      return -1;
    }
  }
  // The problems as one text, lines joined again where a problem went on over two.
  std::string Problems() const {
    std::string s;
    // Rows 4 to 18 hold the list of problems. A row that begins with six blanks continues the
    // problem above and is joined to it with one blank; another filled row begins a new problem
    // after its two-blank margin. Without the joining, a search for a long text would fail
    // wherever the screen broke it.
    for (int r = 4; r <= 18; ++r) {
      std::string row = TrimRight(Row(r));
      if (row.rfind("      ", 0) == 0) {
        s += " " + row.substr(6);
      } else if (!row.empty()) {
        s += "\n" + row.substr(2);
      }
    }
    return s;
  }
};

// One kind of damage: `what` labels failures, `make` writes files into a fresh folder and spoils
// them, and `named` holds pieces of text that must all be found.
struct Damage {
  const char* what;
  std::function<void(Fixture&, const TempDir&)> make;
  std::vector<std::string> named;  // each on the check screen
};

const Damage Damages[] = {
    {"empty index beside a filled stock master",
     [](Fixture& f, const TempDir& d) {
       // The index is emptied while both master records stay, so the count of 2 in the message can
       // only come from ST-2.DT1.
       f.Item(1, "A100").Item(2, "B200");
       Resize(d.File("st-1.DT1"), 0);
     },
     {"st-1.DT1 is empty, but ST-2.DT1 holds 2 items"}},
    {"missing index beside a filled stock master",
     [](Fixture& f, const TempDir& d) {
       // Item writes the stock files together; taking one away afterwards makes it a loss, where a
       // folder without stock files would be a first run.
       f.Item(1, "A100");
       ::unlink(d.File("st-1.DT1").c_str());
     },
     {"st-1.DT1 is missing beside the other stock files; it was not created"}},
    {"index that is a link to nowhere",
     [](Fixture& f, const TempDir& d) {
       f.Item(1, "A100");
       ::unlink(d.File("st-1.DT1").c_str());
       // The name has to be free before the link can be made, hence the unlink first. The target
       // contains the temporary folder's path, so the expected message is given in two pieces
       // around it.
       ASSERT_EQ(::symlink((d.path() + "/gone/st-1.DT1").c_str(), d.File("st-1.DT1").c_str()), 0);
     },
     {"st-1.DT1 is a link to ", "/gone/st-1.DT1, which does not exist; nothing was created"}},
    {"store records missing beside the others",
     [](Fixture& f, const TempDir& d) {
       f.Item(1, "A100");
       ::unlink(d.File("STORE-3.DT1").c_str());
     },
     {"STORE-3.DT1 is missing beside the other stock files"}},
    {"entries naming no stock record",
     [](Fixture& f, const TempDir&) {
       // The third argument is the master record an entry names. The three bad values cover zero,
       // a negative number and one far past the end of the master file.
       f.Item(1, "A100").IndexEntry(2, "B200", 0).IndexEntry(3, "C300", -3).IndexEntry(4, "D400", 3000);
       f.Item(5, "E500");  // the masters reach as far as the index
     },
     {"st-1.DT1 record 2 (B200) names item 0, which is not in ST-2.DT1",
      "st-1.DT1 record 3 (C300) names item -3, which is not in ST-2.DT1",
      "st-1.DT1 record 4 (D400) names item 3000, which is not in ST-2.DT1"}},
    {"two entries naming one stock record",
     [](Fixture& f, const TempDir&) { f.Item(1, "A100").Item(2, "B200").IndexEntry(3, "C300", 1); },
     {"st-1.DT1 record 3 (C300) names item 1, as record 1 (A100) does"}},
    {"stock master longer than its index",
     [](Fixture& f, const TempDir& d) {
       f.Item(1, "A100").Item(2, "B200").Item(3, "C300");
       // An index entry has 18 bytes, so one entry is left for three items. The next new item
       // would get number 2, which B200 already occupies.
       Resize(d.File("st-1.DT1"), 18);
     },
     {"ST-2.DT1 holds 3 items but st-1.DT1 has only 1 entry: a new item would overwrite item 2"}},
    {"lengths that are not whole records",
     [](Fixture& f, const TempDir& d) {
       f.Item(1, "A100");
       f.Movement(1, MovementRecord{});
       // 71 + 35 = 106 bytes are one whole movement record and 35 bytes of a second, added here as
       // zeros. Below, 93 - 40 = 53 bytes are not even one master record.
       Resize(d.File("MOVEMENT.DT2"), 71 + 35);
       Resize(d.File("ST-2.DT1"), 93 - 40);
     },
     {"ST-2.DT1 is 53 bytes, 0 records and 53 bytes of a 93-byte record",
      "MOVEMENT.DT2 is 106 bytes, 1 record and 35 bytes of a 71-byte record"}},
    {"more items than store records can number",
     [](Fixture&, const TempDir& d) {
       // An item has 15 store records and record numbers end at 32767: 2184 * 15 = 32760 still
       // fits, 2185 * 15 = 32775 does not.
       WriteFileBytes(d.File("ST-2.DT1"), std::vector<uint8_t>(2185 * 93));
       WriteFileBytes(d.File("st-1.DT1"), std::vector<uint8_t>(2185 * 18));
       // Written empty so that the file exists; otherwise its absence would be a problem of its
       // own.
       WriteFileBytes(d.File("STORE-3.DT1"), {});
     },
     {"ST-2.DT1 holds 2185 items, more than the 2184 the store records can number",
      "st-1.DT1 has 2185 entries, more than the 2184 items there can be"}},
    {"an item short of its store records, a store's movement file cut in a record",
     [](Fixture& f, const TempDir& d) {
       f.Store(1, "AB", "NORTH").Item(1, "A100").Item(2, "B200");
       // Written as record 2, so the file has two records before it is cut to 71 + 30 = 101 bytes.
       // Its name begins with the store's abbreviation.
       f.Put("ABMVMNT.DT2", 2, MovementRecord{});
       Resize(d.File("ABMVMNT.DT2"), 71 + 30);
       // Store records have 35 bytes, so 17 of them remain: item 1 keeps its 15 and item 2 is left
       // with 2.
       Resize(d.File("STORE-3.DT1"), 35 * 17);
     },
     {"STORE-3.DT1 holds 17 records: item 2 has 2 of its 15 store records",
      "ABMVMNT.DT2 is 101 bytes, 1 record and 30 bytes of a 71-byte record"}},
    {"movement files cut in a record, one named in small letters",
     [](Fixture& f, const TempDir& d) {
       f.Store(1, "AB", "NORTH").Store(2, "CD", "SOUTH").Item(1, "A100");
       f.Put("ABMVMNT.DT2", 1, MovementRecord{});
       // The file of store CD is written in small letters, and the message must give the name as
       // it stands on disk.
       f.Put("cdmvmnt.dt2", 1, MovementRecord{});
       Resize(d.File("ABMVMNT.DT2"), 70);
       Resize(d.File("cdmvmnt.dt2"), 72);
     },
     {"ABMVMNT.DT2 is 70 bytes, 0 records and 70 bytes of a 71-byte record",
      "cdmvmnt.dt2 is 72 bytes, 1 record and 1 bytes of a 71-byte record"}},
    {"more records than record numbers reach",
     [](Fixture& f, const TempDir& d) {
       f.Item(1, "A100");
       // A category record has 27 bytes; 32768 of them are one more than the highest record
       // number.
       WriteFileBytes(d.File("CATCD.DT2"), std::vector<uint8_t>(27 * 32768));
     },
     {"CATCD.DT2 holds 32768 records, more than the 32767 a data file can number"}},
};

TEST_F(FileCheckTest, EachDamageIsNamedAndReadOnlyWritesNothing) {
  for (const Damage& d : Damages) {
    SCOPED_TRACE(d.what);
    TempDir data;
    Fixture f(data.path());
    d.make(f, data);
    // Taken after the damage is done, so it is the damaged state that every run below has to leave
    // as it was.
    const auto before = Snapshot(data.path());

    // The check screen, before any key.
    EXPECT_EQ(RunProgram(data.path(), ""), -1);
    EXPECT_EQ(Text(2, 5, 59), "THE DATA FILES ARE DAMAGED: A CHANGE NOW COULD DESTROY DATA");
    for (const std::string& text : d.named)
      EXPECT_NE(Problems().find(text), std::string::npos) << text << "\n" << Screen();

    // Read-only: every writing function of the main menu, and the count merge and the
    // zero-out of the end-of-month menu, says why, once, and does not start.
    for (const char* key : {"{F2}", "{F3}", "{F7}", "{F8}", "{F4}{F2}", "{F4}{F4}"}) {
      EXPECT_EQ(RunProgram(data.path(), std::string("R") + key), -1) << key;
      EXPECT_EQ(Text(24, 1, 58), "Read-only: the data files are damaged, nothing is written.")
          << key << Screen();
    }
    // One run through all the refusals: x answers each message, and the two {F10} leave the
    // end-of-month menu and then the program, with status 0.
    EXPECT_EQ(RunProgram(data.path(), "R{F2}x{F3}x{F7}x{F8}x{F4}{F2}x{F4}x{F10}{F10}"), 0);
    // Leaving at the check.
    EXPECT_EQ(RunProgram(data.path(), "{ENTER}{F10}"), 2);
    // Compared once for each damage, after the last run, so it covers the check screen, the
    // refusals and both ways out.
    EXPECT_EQ(Snapshot(data.path()), before);
  }
}

TEST_F(FileCheckTest, AReportStopsAtADamagedRecordNamesItAndTheMenuGoesOn) {
  fixture.Store(1, "AB", "NORTH").Category(1, "A ", "APPLES");
  // A sound item comes first in the index, so the reports have data to work on before they reach
  // the bad entry.
  fixture.Item(1, "A100", "WIDGET", "A").Line(1, 1, {.price = 2, .begin = 3});
  fixture.IndexEntry(2, "B200", 30000, "A ").Item(3, "C300", "", "A");
  const auto before = Snapshot(dir.path());
  for (const char* report : {"{F1}1{ENTER}99{ENTER}{ENTER}", "{F3}1{ENTER}99{ENTER}P{ENTER}",
                             "{F5}1{ENTER}AP", "{F7}1{ENTER}99{ENTER}P{ENTER}", "{F9}1{ENTER}99{ENTER}"}) {
    SCOPED_TRACE(report);
    // The first run stops at the message so that it can be read; the second, below, answers it
    // with x and shows that the menu still takes keys.
    EXPECT_EQ(RunProgram(std::string("R{F4}") + report), -1);
    EXPECT_EQ(Text(2, 5, 39), "THIS REPORT STOPPED AT A DAMAGED RECORD") << Screen();
    EXPECT_EQ(Text(4, 3, 39), "Bad record number 449986 in STORE-3.DT1") << Screen();
    EXPECT_EQ(RunProgram(std::string("R{F4}") + report + "x{F10}{F10}"), 0) << Screen();
  }
  auto after = Snapshot(dir.path());
  after.erase("PRINTER.TXT");  // what the reports printed before they stopped
  EXPECT_EQ(after, before);
}

TEST_F(FileCheckTest, ReadOnlyStockScreenShowsButNeitherChangesNorSaves) {
  // Entry 3 names item 1, which entry 1 already does; this damage brings up the check screen but
  // leaves A100 readable.
  fixture.Item(1, "A100", "WIDGET").Item(2, "B200").IndexEntry(3, "C300", 1);
  const auto before = Snapshot(dir.path());
  EXPECT_EQ(RunProgram("R{F1}A100{ENTER}"), -1);
  EXPECT_NE(Screen().find("WIDGET"), std::string::npos) << Screen();
  // Each key is tried in a run of its own, so a refusal seen on row 24 belongs to that key and is
  // not left from the one before.
  for (const char* key : {"{F1}", "{F2}", "{F5}", "{F7}", "{F9}"}) {
    EXPECT_EQ(RunProgram(std::string("R{F1}A100{ENTER}") + key), -1) << key;
    EXPECT_EQ(Text(24, 1, 58), "Read-only: the data files are damaged, nothing is written.")
        << key << Screen();
  }
  // Data codes: the lists show, a line to change is refused.
  EXPECT_EQ(RunProgram("R{F9}{F2}0{ENTER}"), -1);
  EXPECT_EQ(Text(24, 1, 10), "Read-only:") << Screen();
  EXPECT_EQ(RunProgram("R{F1}A100{ENTER}{F9}x{F10}{F10}"), 0);
  EXPECT_EQ(Snapshot(dir.path()), before);
}

TEST_F(FileCheckTest, SoundFilesGoStraightToTheMenu) {
  fixture.Store(1, "AB", "MAIN").Item(1, "A100").Item(2, "B200");
  ::unlink(dir.File("MOVEMENT.DT2").c_str());  // a missing file beside sound ones is a first run's
  // -1 means that the program is waiting at the main menu: the check screen would have taken no
  // key, and the label below would be missing.
  EXPECT_EQ(RunProgram(""), -1);
  EXPECT_EQ(Text(4, 12, 22), "Stock Inquiry,  Update") << Screen();
  EXPECT_FALSE(p().ReadOnly);
}

TEST_F(FileCheckTest, NoFileIsCreatedThroughADanglingLink) {
  ASSERT_EQ(::symlink((dir.path() + "/elsewhere.DT2").c_str(), dir.File("CATCD.DT2").c_str()), 0);
  EXPECT_EQ(RunProgram(""), -1);
  // Opening a file for creation follows a link, so an ordinary create of CATCD.DT2 would have made
  // elsewhere.DT2 at the far end.
  EXPECT_FALSE(FileExists(dir.File("elsewhere.DT2")));
  EXPECT_NE(Problems().find("CATCD.DT2 is a link to"), std::string::npos) << Screen();
}

}  // namespace
