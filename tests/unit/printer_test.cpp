#include "core/printer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "model/file_names.h"
#include "support/harness.h"

namespace {

std::string Stream(const TempDir& dir) {
  auto b = ReadFileBytes(dir.File("PRINTER.TXT"));
  return std::string(b.begin(), b.end());
}

TEST(Printer, PrintItemsWithItsOwnColumnAndCrLf) {
  TempDir dir;
  {
    Printer prn(dir.File("PRINTER.TXT"));
    prn.Text("AB").Tab(10).Number(5L).Using("$####.##", 12.5).LineEnd();
    EXPECT_EQ(Stream(dir), "AB        5 $  12.50\r\n") << "flushed at the line end";
    prn.Text(std::string(80, '-')).LineEnd();
    prn.Text("x").Tab(1).Text("y");
    prn.FormFeed();
    prn.UsingString("\\           \\", "JANUARY").Text("|").LineEnd();
  }
  EXPECT_EQ(Stream(dir),
            "AB        5 $  12.50\r\n" + std::string(80, '-') + "\r\n" + "x\r\ny\fJANUARY      |\r\n");
}

TEST(Printer, AppendsToAnExistingStreamAndWrapsPast80) {
  TempDir dir;
  WriteFileBytes(dir.File("PRINTER.TXT"), {'o', 'l', 'd'});
  {
    Printer prn(dir.File("PRINTER.TXT"));
    prn.Text(std::string(81, 'z')).LineEnd();
  }
  EXPECT_EQ(Stream(dir), "old" + std::string(80, 'z') + "\r\nz\r\n");
}

TEST(Printer, AFailureToWriteIsFatal) {
  TempDir dir;
  Printer prn(dir.File("no-such-dir/PRINTER.TXT"));
  prn.Text("x");
  EXPECT_THROW(prn.LineEnd(), FatalError);
}

// A link to nothing in the printer file's place is not followed to make a file where it
// points; a link to a file that is there is printed into, as to a device.
TEST(Printer, ALinkToNothingIsRefusedALinkToAFileIsFollowed) {
  TempDir dir, outside;
  std::filesystem::create_symlink(outside.File("made"), dir.File("PRINTER.TXT"));
  {
    Printer prn(dir.File("PRINTER.TXT"));
    prn.Text("x");
    try {
      prn.LineEnd();
      ADD_FAILURE() << "printed through a link to nothing";
    } catch (const FatalError& e) {
      EXPECT_EQ(std::string(e.what()),
                "The printer file " + dir.File("PRINTER.TXT") + " is a link to a file that does not exist");
    }
  }
  EXPECT_FALSE(std::filesystem::exists(outside.File("made")));
  WriteFileBytes(outside.File("made"), {});
  {
    Printer prn(dir.File("PRINTER.TXT"));
    prn.Text("x").LineEnd();
  }
  EXPECT_EQ(ReadFileBytes(outside.File("made")), (std::vector<uint8_t>{'x', '\r', '\n'}));
}

// A printer file under an allowed name that is a data file by a link of either kind, or
// a link to the journal, is refused before a byte is written; another file is written.
TEST(Printer, ALinkToOneOfTheProgramsOwnFilesIsRefused) {
  TempDir dir;
  WriteFileBytes(dir.File("ST-2.DT1"), Hex("41 31 30 30"));
  WriteFileBytes(dir.File("abmvmnt.dt2"), Hex("01 02"));
  WriteFileBytes(dir.File("NOTES.TXT"), {});
  struct Case {
    const char* printerFile;
    std::function<void(const std::string&)> plant;
    const char* refused;  // nullptr: written
  } cases[] = {
      {"PRINTER.TXT", [&](const std::string& p) { std::filesystem::create_symlink("ST-2.DT1", p); },
       "ST-2.DT1"},
      {"LIST.TXT", [&](const std::string& p) { std::filesystem::create_hard_link(dir.File("ST-2.DT1"), p); },
       "ST-2.DT1"},
      {"OUT.TXT", [&](const std::string& p) { std::filesystem::create_symlink("abmvmnt.dt2", p); },
       "abmvmnt.dt2"},
      {"COPY.TXT", [&](const std::string& p) { std::filesystem::create_symlink("NOTES.TXT", p); }, nullptr},
  };
  for (const Case& c : cases) {
    const std::string path = dir.File(c.printerFile);
    c.plant(path);
    Printer prn(path);
    prn.SetFileCheck([&](int fd) {
      std::string file = ProgramFileOpenAs(dir.path(), fd);
      return file.empty() ? file : "is " + file;
    });
    try {
      prn.Text("x").LineEnd();
      EXPECT_EQ(c.refused, nullptr) << c.printerFile;
    } catch (const FatalError& e) {
      EXPECT_EQ(std::string(e.what()), "The printer file " + path + " is " + (c.refused ? c.refused : "?"));
    }
  }
  EXPECT_EQ(ReadFileBytes(dir.File("ST-2.DT1")), Hex("41 31 30 30"));
  EXPECT_EQ(ReadFileBytes(dir.File("abmvmnt.dt2")), Hex("01 02"));
  EXPECT_EQ(ReadFileBytes(dir.File("NOTES.TXT")), (std::vector<uint8_t>{'x', '\r', '\n'}));
}

// encoding = utf-8: the characters of the code page as UTF-8, controls as they are.
TEST(Printer, TheFileInUtf8) {
  TempDir dir;
  {
    Printer prn(dir.File("PRINTER.TXT"));
    prn.SetFileEncoding(FileEncoding::Utf8);
    prn.Text("Caf\x82 N\x94rd \xC4").LineEnd();
    prn.FormFeed();
  }
  EXPECT_EQ(Stream(dir), "Caf\xC3\xA9 N\xC3\xB6rd \xE2\x94\x80\r\n\f");
}

}  // namespace

namespace {

// A job's lines are kept: the file holds nothing of them until the user is asked
// something or the job ends, and in the end exactly what was printed.
TEST(Printer, AJobAppendsBeforeEveryKeyWaitAndAtItsEnd) {
  TempDir dir;
  ScriptedTerminal terminal;
  terminal.Type("{ENTER}");
  Console con(terminal);
  Printer prn(dir.File("PRINTER.TXT"));
  con.SetBeforeKeyWait([&] { prn.Flush(); });
  {
    PrintJob job(prn, "report");
    prn.Text("line 1").LineEnd().Text("line 2").LineEnd();
    prn.FormFeed();
    EXPECT_EQ(Stream(dir), "") << "kept";
    prn.Text("line 3").LineEnd().Text("half");
    con.WaitKey();
    EXPECT_EQ(Stream(dir), "line 1\r\nline 2\r\n\fline 3\r\nhalf") << "written before the key wait";
    prn.Text(" line").LineEnd();
  }
  EXPECT_EQ(Stream(dir), "line 1\r\nline 2\r\n\fline 3\r\nhalf line\r\n") << "and at the end of the job";
}

}  // namespace

namespace {

TEST(Printer, AJobsLongRunGoesOutInChunksWithoutAKeyWait) {
  TempDir dir;
  Printer prn(dir.File("PRINTER.TXT"));
  PrintJob job(prn, "report");
  const std::string line(78, 'x');
  for (int i = 0; i < 1000; ++i) prn.Text(line).LineEnd();
  size_t written = Stream(dir).size();
  EXPECT_GT(written, 0u) << "not all of it kept";
  EXPECT_LT(written, 1000u * 80) << "nor written line by line";
  EXPECT_EQ(written % 80, 0u) << "whole lines";
}

// A long job goes out in ever larger appends of whole lines, a few for megabytes; the
// next job starts small again.
TEST(Printer, AJobsAppendsGrowAndTheNextJobStartsSmall) {
  TempDir dir;
  Printer prn(dir.File("PRINTER.TXT"));
  const std::string line(78, 'x');
  std::vector<size_t> appends;
  {
    PrintJob job(prn, "long");
    for (int i = 0; i < 40000; ++i) {
      prn.Text(line).LineEnd();
      std::error_code none;
      const size_t written = static_cast<size_t>(std::filesystem::file_size(dir.File("PRINTER.TXT"), none));
      if (!none && written != (appends.empty() ? 0 : appends.back())) appends.push_back(written);
    }
  }
  ASSERT_GE(appends.size(), 4u);
  EXPECT_LT(appends.size(), 10u) << "3.2 MB in a few appends";
  for (size_t k = 0; k < appends.size(); ++k) {
    EXPECT_EQ(appends[k] % 80, 0u) << "append " << k;
    const size_t previous = k > 0 ? appends[k - 1] - (k > 1 ? appends[k - 2] : 0) : 0;
    EXPECT_GE(appends[k] - (k > 0 ? appends[k - 1] : 0), previous) << "append " << k;
  }
  const size_t before = Stream(dir).size();
  {
    PrintJob job(prn, "short");
    for (int i = 0; i < 1000; ++i) prn.Text(line).LineEnd();
    EXPECT_GT(Stream(dir).size(), before) << "the second job's first append";
  }
  EXPECT_EQ(Stream(dir).size(), before + 1000 * 80);
}

}  // namespace
