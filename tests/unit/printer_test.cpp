#include "core/printer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>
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

// The same print statements to two printers: `job` inside a job, `lines` outside one,
// where every line is appended at its line end. Lines of every length (some wrap past
// column 80), code page bytes above 127 and NULs, form feeds, lines written straight
// into the kept bytes one by one and in runs, and a last line without its line end.
// With `atFlush`, Flush is called here and there, and atFlush looks at the files.
void PrintAlike(Printer& job, Printer& lines, const std::function<void()>& atFlush) {
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % below;
  };
  auto both = [&](const std::function<void(Printer&)>& print) {
    print(job);
    print(lines);
  };
  std::string text;
  for (int i = 0; i < 16000; ++i) {
    text.assign(next(170), ' ');
    for (char& c : text) c = static_cast<char>(next(7) == 0 ? 0x80 + next(128) : 'a' + next(26));
    if (next(50) == 0) text += std::string(1, '\0') + "\x82";
    switch (next(8)) {
      case 0: {
        const long figure = static_cast<long>(next(2000000)) - 1000000;
        both([&](Printer& p) {
          p.Text(text).Tab(40).Number(figure).Using("$###,###.##", static_cast<double>(figure) / 7).LineEnd();
        });
        break;
      }
      case 1: both([](Printer& p) { p.FormFeed(); }); break;
      case 2:
        both([&](Printer& p) {
          const size_t n = std::min<size_t>(text.size(), 80);
          char* room = p.LineRoom(n);
          ASSERT_NE(room, nullptr);
          std::memcpy(room, text.data(), n);
          p.LineWritten(n);
        });
        break;
      case 3: {
        std::string run;
        for (int k = 0; k < 40; ++k) run += text.substr(0, next(80)) + "\r\n";
        both([&](Printer& p) {
          char* room = p.LinesRoom(run.size());
          ASSERT_NE(room, nullptr);
          std::memcpy(room, run.data(), run.size());
          p.LinesWritten(run.size());
        });
        break;
      }
      default: both([&](Printer& p) { p.Text(text).LineEnd(); });
    }
    if (atFlush && next(2000) == 0) {
      both([&](Printer& p) { p.Text("half a line"); });
      job.Flush();
      lines.Flush();
      atFlush();
      both([](Printer& p) { p.LineEnd(); });
    }
  }
  both([](Printer& p) { p.Text("the last line without its line end"); });
}

TEST(Printer, AJobWritesTheFileAsItsLinesOneByOne) {
  for (FileEncoding encoding : {FileEncoding::Cp437, FileEncoding::Utf8}) {
    SCOPED_TRACE(encoding == FileEncoding::Cp437 ? "code page" : "UTF-8");
    TempDir dir;
    Printer job(dir.File("PRINTER.TXT")), lines(dir.File("LINES.TXT"));
    job.SetFileEncoding(encoding);
    lines.SetFileEncoding(encoding);
    int flushes = 0;
    auto same = [&](const char* when) {
      const auto a = ReadFileBytes(dir.File("PRINTER.TXT")), b = ReadFileBytes(dir.File("LINES.TXT"));
      ASSERT_EQ(a.size(), b.size()) << when << " " << flushes;
      EXPECT_TRUE(a == b) << when << " " << flushes;
    };
    {
      PrintJob printing(job, "long");
      PrintAlike(job, lines, [&] { ++flushes, same("at flush"); });
    }
    lines.Flush();
    same("at the job's end");
    EXPECT_GT(flushes, 3);
    EXPECT_GT(ReadFileBytes(dir.File("PRINTER.TXT")).size(), 3'000'000u);
  }
}

// A fault in the printer file's place for one test: the file's size limited to
// `limit` bytes (SIGXFSZ ignored, so the call fails), put back afterwards.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    Set(limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, previous_);
  }
  void Set(rlim_t limit) {
    rlimit r = before_;
    r.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &r);
  }

 private:
  rlimit before_{};
  void (*previous_)(int) = nullptr;
};

// What a printer says when a line outside a job fails to go into the file at `path`.
std::string FailureOutsideAJob(const std::string& path) {
  Printer prn(path);
  try {
    prn.Text("x").LineEnd();
  } catch (const FatalError& e) {
    return e.what();
  }
  return "written";
}

// A failed append inside a job is told in the words a line outside a job would have, at
// the append itself or at the flush or job's end that makes it; nothing is claimed done.
TEST(Printer, AJobToAFullDeviceFailsInTheWordsOfALine) {
  TempDir dir;
  const std::string path = dir.File("PRINTER.TXT");
  std::filesystem::create_symlink("/dev/full", path);
  const std::string failure = FailureOutsideAJob(path);
  ASSERT_EQ(failure, "Disk full in printer file " + path);
  const std::string line(78, 'x');
  struct Case {
    const char* name;
    int lines;  // 64 KiB is 820 lines
    bool flush;
  } cases[] = {
      {"several buffers", 40000, false},
      {"one buffer, then a flush", 900, true},
      {"one buffer, then the job's end", 900, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Printer prn(path);
    int printed = 0;
    std::string told;
    try {
      PrintJob job(prn, "report");
      for (; printed < c.lines; ++printed) prn.Text(line).LineEnd();
      if (c.flush) prn.Flush();
    } catch (const FatalError& e) {
      told = e.what();
    }
    EXPECT_EQ(told, failure);
    if (c.lines > 2000) {
      EXPECT_LT(printed, 4000) << "told at the first append, not at the job's end";
    }
  }
}

// A file that takes part of a buffer, then no more for a while: the file holds what was
// printed up to where the system stopped taking it, and what was kept for it when the
// failure was told never follows it.
TEST(Printer, AnAppendThatFailsMidwayLeavesNoGapInTheFile) {
  TempDir dir;
  const std::string path = dir.File("PRINTER.TXT");
  std::string expected;
  {
    TempDir whole;
    Printer lines(whole.File("PRINTER.TXT")), unused("/dev/null");
    PrintAlike(lines, unused, nullptr);
    lines.Flush();
    const auto b = ReadFileBytes(whole.File("PRINTER.TXT"));
    expected.assign(b.begin(), b.end());
  }
  const rlim_t limit = 300'001;
  std::string told;
  {
    FileSizeLimit fault(limit);
    Printer prn(path), unused("/dev/null");
    PrintJob job(prn, "report");
    try {
      PrintAlike(prn, unused, nullptr);
    } catch (const FatalError& e) {
      told = e.what();
    }
    EXPECT_EQ(told, FailureOutsideAJob(path));
    EXPECT_EQ(Stream(dir), expected.substr(0, limit));
    fault.Set(RLIM_INFINITY);
    prn.Text("after the failure").LineEnd();
  }
  EXPECT_NE(told, "");
  EXPECT_EQ(Stream(dir), expected.substr(0, limit) + "after the failure\r\n");
}

}  // namespace
