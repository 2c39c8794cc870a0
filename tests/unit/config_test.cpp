/*
 * Checks how inventory.ini is read: the values taken, the defaults kept when a value is refused,
 * and the exact wording of each problem. Most tests hand a text straight to ParseSettings; those
 * about a missing file, the check command and the installed example go through a directory
 * instead. Problems are collected in order in Settings::problems, and ProblemLine squeezes them
 * into one line. The messages are compared word for word, so a change of wording has to be made
 * here too.
 */
#include "core/config.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

#include "app/options.h"
#include "model/file_names.h"
#include "support/harness.h"

namespace {

TEST(Settings, EveryKey) {
  // The mixed case of [Printer], Notice2, PDF, letter and No is deliberate: section names, keys
  // and these values are matched without regard to case.
  Settings s = ParseSettings(
      "; the shop's settings\n"
      "[title]\n"
      "notice1 = \"  Caf\xc3\xa9 du Nord, 12 Harbour Road\"\n"
      "Notice2 = Open 9 to 5 ; Saturdays 9 to 12\n"
      "\n"
      "[Printer]\n"
      "output = PDF\n"
      "file = REPORTS.TXT\n"
      "command = lp -d shop -o media=A4\n"
      "paper = letter\n"
      "pause = No\n");
  // The message after << is evaluated only when the check fails, so problems[0] is not touched
  // while the list is empty.
  EXPECT_TRUE(s.problems.empty()) << s.problems[0];
  // The two UTF-8 bytes C3 A9 become the single byte 82. The space after each escape matters,
  // since a hex escape in a literal swallows every hex digit that follows it.
  EXPECT_EQ(s.noticeLine1, "  Caf\x82 du Nord, 12 Harbour Road")
      << "quotes keep the spaces; UTF-8 to the code page";
  EXPECT_EQ(s.noticeLine2, "Open 9 to 5") << "an inline comment is not part of the value";
  EXPECT_EQ(s.output, Settings::Output::Pdf);
  EXPECT_EQ(s.printerFile, "REPORTS.TXT");
  EXPECT_EQ(s.command, "lp -d shop -o media=A4");
  EXPECT_EQ(s.paper, Paper::Letter);
  EXPECT_FALSE(s.pause);

  Settings c = ParseSettings("[printer]\noutput = command\ncommand = lp\n");
  EXPECT_EQ(c.output, Settings::Output::Command);
  EXPECT_EQ(c.command, "lp");
}

TEST(Settings, WithoutAFileEverythingIsAsBefore) {
  TempDir dir;
  Settings s = ReadSettings(dir.path());
  EXPECT_TRUE(s.problems.empty());
  // The notices are optional values, so this asks that neither was set, which is different from
  // being set to empty text.
  EXPECT_FALSE(s.noticeLine1 || s.noticeLine2);
  EXPECT_EQ(s.output, Settings::Output::File);
  EXPECT_EQ(s.printerFile, "PRINTER.TXT");
  EXPECT_EQ(s.paper, Paper::A4);
  EXPECT_TRUE(s.pause);
  EXPECT_EQ(ProblemLine(s), "");
}

TEST(Settings, AProblemIsNamedAndTheDefaultStays) {
  struct Case {
    std::string text, problem;
  };
  const Case cases[] = {
      {"[printer]\npaper = A5\n", "inventory.ini line 2: paper must be A4 or Letter, not \"A5\""},
      {"[printer]\noutput = fax\n", "inventory.ini line 2: output must be file, pdf or command, not \"fax\""},
      {"[printer]\npause = off\n", "inventory.ini line 2: pause must be yes or no, not \"off\""},
      {"[printer]\n\npapr = A4\n", "inventory.ini line 3: unknown key \"papr\" in [printer]"},
      {"[colours]\nmenu = blue\nframe = white\n", "inventory.ini line 2: unknown section [colours]"},
      {"top = 1\n", "inventory.ini line 1: unknown section []"},
      {"[printer]\nfile = ../PRINTER.TXT\n",
       "inventory.ini line 2: file must be a file name in the data directory, not \"../PRINTER.TXT\""},
      {"[printer]\nfile = /dev/lp0\n",
       "inventory.ini line 2: file must be a file name in the data directory, not \"/dev/lp0\""},
      {"[printer]\noutput = command\n",
       "inventory.ini line 2: output = command needs a command; printing to PRINTER.TXT"},
      {"[title]\nnotice1 = " + std::string(81, 'x') + "\n",
       "inventory.ini line 2: notice1 is longer than 80 characters"},
      {"[title]\nnotice2 = Prices in \xe2\x82\xac\n",
       "inventory.ini line 2: notice2 holds a character the screen cannot show"},
      {"[title]\nnotice1 = ok\nthis line has no equals sign\n",
       "inventory.ini line 3: not a [section] or key = value line"},
      {"[title]\nnotice1 = " + std::string(500, 'x') + "\n", "inventory.ini line 2: line too long"},
  };
  for (const Case& c : cases) {
    Settings s = ParseSettings(c.text);
    // A fatal check, because problems[0] below needs an element; a failure here also skips the
    // remaining cases.
    ASSERT_EQ(s.problems.size(), 1u) << c.text;
    EXPECT_EQ(s.problems[0], c.problem) << c.text;
    EXPECT_EQ(s.output, Settings::Output::File) << c.text;
    EXPECT_EQ(s.printerFile, "PRINTER.TXT") << c.text;
    EXPECT_EQ(s.paper, Paper::A4) << c.text;
    EXPECT_TRUE(s.pause) << c.text;
    // One case sets notice1 to "ok" before its faulty line and may keep it, so only an overlong
    // value is ruled out. No case has a valid notice2, so that one must stay unset.
    EXPECT_FALSE(s.noticeLine1 && s.noticeLine1->size() > 80) << c.text;
    EXPECT_FALSE(s.noticeLine2) << c.text;
  }
}

// The printer file may not be one of the program's own files, in any letter case: a
// report appended to a data file or the journal would damage it.
TEST(Settings, ThePrinterFileIsNeverOneOfTheProgramsFiles) {
  for (const char* name : {"ST-2.DT1", "store-3.dt1", "STRINF.DT2", "Movement.dt2", "catcd.DT2", "MANCD.DT2",
                           "st-1.dt1", "INVENTRY.JNL", "inventry.tmp", "INVENTRY.LCK", "abMVMNT.DT2",
                           "__mvmnt.dt2", "Backup", "reports", "INVENTORY.INI"}) {
    // The test for the program's own names is handed in as a function; the calls without it
    // elsewhere in these tests do not exercise this rule.
    Settings s =
        ParseSettings(std::string("[printer]\nfile = ") + name + "\n", "inventory.ini", IsProgramFileName);
    ASSERT_EQ(s.problems.size(), 1u) << name;
    EXPECT_EQ(s.problems[0], "inventory.ini line 2: file \"" + std::string(name) +
                                 "\" is one of the program's own files; printing to PRINTER.TXT");
    EXPECT_EQ(s.printerFile, "PRINTER.TXT");
  }
  // Near misses that must be accepted: ST-2.DT1.txt merely begins with a data file's name, and
  // MVMNT.TXT resembles the movement names without being one.
  for (const char* name : {"LABELS.TXT", "MVMNT.TXT", "ST-2.DT1.txt"}) {
    Settings s =
        ParseSettings(std::string("[printer]\nfile = ") + name + "\n", "inventory.ini", IsProgramFileName);
    EXPECT_TRUE(s.problems.empty()) << name;
    EXPECT_EQ(s.printerFile, name);
  }
  EXPECT_EQ(ParseSettings("[printer]\nencoding = UTF-8\n").encoding, FileEncoding::Utf8);
  // Comparing the whole list also proves that there is no second problem.
  EXPECT_EQ(
      ParseSettings("[printer]\nencoding = latin1\n").problems,
      std::vector<std::string>{"inventory.ini line 2: encoding must be cp437 or utf-8, not \"latin1\""});
}

TEST(Settings, SeveralProblemsInOneLine) {
  Settings s = ParseSettings("[printer]\npaper = A5\noutput = fax\n[x]\ny = 1\n");
  ASSERT_EQ(s.problems.size(), 3u);
  EXPECT_EQ(ProblemLine(s), "inventory.ini line 2: paper must be A4 or Letter, not \"A5\" (and 2 more)");
  // The first message alone is 64 characters up to the opening quote, 70 of q and a closing quote,
  // 135 in all. To fit 80 columns it is cut to 64, and the 16 characters of "... (and 1 more)"
  // fill the rest.
  Settings l = ParseSettings("[printer]\noutput = " + std::string(70, 'q') + "\ncommand = \n");
  EXPECT_EQ(ProblemLine(l).size(), 80u);
  EXPECT_EQ(ProblemLine(l).substr(0, 40), "inventory.ini line 2: output must be fil");
  EXPECT_EQ(ProblemLine(l).substr(80 - 16), "... (and 1 more)");
}

TEST(Settings, CheckSettingsListsEveryProblemOrSaysTheFileIsFine) {
  TempDir dir;
  // Runs the check into a temporary file and reads back what it printed. The rewind is needed
  // between writing and reading the same stream, and clearing the string keeps one run's output
  // out of the next.
  auto check = [&](std::string& printed) {
    std::FILE* out = std::tmpfile();
    const int status = CheckSettings(dir.path(), out);
    std::rewind(out);
    printed.clear();
    for (int c; (c = std::fgetc(out)) != EOF;) printed += static_cast<char>(c);
    std::fclose(out);
    return status;
  };
  std::string printed;
  EXPECT_EQ(check(printed), 0);
  EXPECT_EQ(printed, "No inventory.ini in " + dir.path() + ": the built-in settings are used\n");
  const std::string bad = "[printer]\npaper = A5\noutput = fax\nfile = ST-2.DT1\n[x]\ny = 1\n";
  WriteFileBytes(dir.File("inventory.ini"), std::vector<uint8_t>(bad.begin(), bad.end()));
  EXPECT_EQ(check(printed), 1);
  EXPECT_EQ(
      printed,
      "inventory.ini line 2: paper must be A4 or Letter, not \"A5\"\n"
      "inventory.ini line 3: output must be file, pdf or command, not \"fax\"\n"
      "inventory.ini line 4: file \"ST-2.DT1\" is one of the program's own files; printing to PRINTER.TXT\n"
      "inventory.ini line 6: unknown section [x]\n");
  const std::string good = "[printer]\npaper = Letter\n";
  WriteFileBytes(dir.File("inventory.ini"), std::vector<uint8_t>(good.begin(), good.end()));
  EXPECT_EQ(check(printed), 0);
  EXPECT_EQ(printed, "inventory.ini is fine\n");

  // The check cannot be combined with an export, but --data may still choose the directory.
  const char* alone[] = {"inventory", "--check-settings", "--export-csv", "out"};
  EXPECT_EQ(ParseOptions(4, alone).action, Options::Action::Usage);
  const char* withData[] = {"inventory", "--check-settings", "--data", "d"};
  EXPECT_EQ(ParseOptions(4, withData).action, Options::Action::CheckSettings);
  EXPECT_EQ(ParseOptions(4, withData).dataDir, "d");
}

// The example installed beside the README: copied into a data folder it changes nothing,
// and each key shown commented out is one the program takes once the ';' goes.
TEST(Settings, TheInstalledExampleIsTheDefaultsAndItsCommentedKeysAreValid) {
  const std::string dir = INVENTORY_SOURCE_DIR "/doc";
  Settings s = ReadSettings(dir);
  ASSERT_TRUE(s.problems.empty()) << s.problems[0];
  // Comparing with a default-constructed Settings keeps this test right when a default changes.
  Settings none;
  EXPECT_FALSE(s.noticeLine1 || s.noticeLine2);
  EXPECT_EQ(s.output, none.output);
  EXPECT_EQ(s.printerFile, none.printerFile);
  EXPECT_EQ(s.command, none.command);
  EXPECT_EQ(s.paper, none.paper);

  std::vector<uint8_t> bytes = ReadFileBytes(dir + "/" + SettingsFileName);
  std::string text(bytes.begin(), bytes.end());
  int keys = 0;
  // Finds each ';' that starts a line. A letter straight after it marks a commented-out key, while
  // prose has a space there and is skipped.
  for (size_t at = 0; (at = text.find("\n;", at)) != std::string::npos; ++at) {
    if (!std::isalpha(static_cast<unsigned char>(text[at + 2]))) continue;
    std::string uncommented = text;
    // Only this one ';' goes, and from a fresh copy, so each key is tried on its own.
    uncommented.erase(at + 1, 1);
    Settings u = ParseSettings(uncommented);
    EXPECT_TRUE(u.problems.empty()) << text.substr(at + 1, text.find('\n', at + 1) - at - 1) << ": "
                                    << u.problems[0];
    ++keys;
  }
  // Without the count, the loop would pass even if it found no keys at all.
  EXPECT_EQ(keys, 3) << "notice1, notice2 and command";
}

}  // namespace
