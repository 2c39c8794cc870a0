/*
 * Checks where a print job ends up: in a PDF under reports, on the standard input of a command, or
 * in the printer file when either fails. A Printer is given a sink and a notice handler, then a
 * PrintJob is opened in a block of its own; the job ends with that block, so its results are read
 * only afterwards. The sample job is also printed straight to a printer file, and pdftotext turns
 * the PDF back into text so that the two can be compared page by page. The PDF tests need
 * pdftotext, pdffonts and pdfinfo on the PATH.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/cp437.h"
#include "core/job_sinks.h"
#include "core/printer.h"
#include "support/harness.h"

namespace {

std::string FileText(const std::string& path) {
  auto b = ReadFileBytes(path);
  return std::string(b.begin(), b.end());
}

// A two-page job as a report prints it: heading, group, item lines, a rule, code page
// 437 letters and line drawing, a form feed, a second page ending with a form feed.
void PrintSampleJob(Printer& prn) {
  prn.Tab(5)
      .Text("CAF\x90 DU NORD")
      .Tab(31)
      .Text("End Of Month Inventory Report")
      .Tab(69)
      .Text("03-15-2026")
      .LineEnd();
  prn.Tab(5).Text("GROUP: ").Text("Caf\x82 M\x81ller \xc9\xcd\xcd\xbb \xb0\xb1\xb2").LineEnd();
  prn.LineEnd();
  prn.Text("A100").Tab(11).Text("Widget").Tab(33).Number(10L).Tab(39).Number(-5L).Tab(60).Text("_____");
  prn.Tab(72).Using("####.##", 12.5).LineEnd();
  prn.Text(std::string(80, '_')).LineEnd();
  prn.FormFeed();
  prn.Text("page two").LineEnd();
  prn.Spaces(2).Text("\xe1\xe0 \x9c").LineEnd();
  prn.FormFeed();
}

std::string SampleStream() {
  TempDir d;
  {
    Printer prn(d.File("PRINTER.TXT"));
    PrintSampleJob(prn);
  }
  return FileText(d.File("PRINTER.TXT"));
}

std::string Output(const std::string& command) {
  std::string out;
  FILE* f = ::popen(command.c_str(), "r");
  // A command that cannot be started yields an empty string, and exit status and error output are
  // not passed on, so a missing tool shows up as a failed comparison in the caller.
  if (!f) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  ::pclose(f);
  return out;
}

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t from = 0;
  // Empty parts are kept, so there is one more part than separators: a text of one ended line
  // splits into the line and "". Callers allow for that extra part.
  for (size_t at; (at = text.find(sep, from)) != std::string::npos; from = at + 1)
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

// A page as lines without trailing spaces and without the empty lines at its end, the
// form both a printed page and a text extractor's page reduce to.
std::string Normal(const std::vector<std::string>& lines, size_t indent) {
  std::vector<std::string> out;
  for (std::string line : lines) {
    // Takes off at most indent leading spaces, and fewer if the line has fewer: with an indent of
    // 3, five spaces become two and two become none.
    line.erase(
        0, std::min(indent, line.find_first_not_of(' ') == std::string::npos ? line.size()
                                                                             : line.find_first_not_of(' ')));
    // On a blank line find_last_not_of gives npos, which plus one wraps to 0, so the whole line
    // goes.
    line.erase(line.find_last_not_of(' ') + 1);
    out.push_back(line);
  }
  while (!out.empty() && out.back().empty()) out.pop_back();
  std::string s;
  for (auto& l : out) s += l + "\n";
  return s;
}

// The pages of the printer stream, in UTF-8.
std::vector<std::string> StreamPages(const std::string& stream) {
  std::vector<std::string> pages;
  for (const std::string& page : Split(stream, '\f')) {
    std::vector<std::string> lines;
    for (std::string line : Split(page, '\n')) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(Cp437ToUtf8(line));
    }
    pages.push_back(Normal(lines, 0));
  }
  // A stream that ends with a form feed leaves an empty last part, which is no sheet: the sample's
  // two form feeds make three parts but two pages.
  if (!stream.empty() && stream.back() == '\f') pages.pop_back();
  return pages;
}

// The pages of a PDF as pdftotext reads them on the character grid of the page.
std::vector<std::string> PdfPages(const std::string& path, Paper paper, int lines = PdfMinimumLines) {
  // lines has to match the count the pages were laid out for, since this geometry supplies both
  // the character pitch handed to pdftotext and the left margin, which is turned into whole
  // characters for Normal to strip.
  PdfGeometry g = PdfGeometryFor(paper, lines);
  char fixed[32];
  std::snprintf(fixed, sizeof fixed, "%.6f", g.advance);
  std::string text = Output("pdftotext -layout -fixed " + std::string(fixed) + " '" + path + "' -");
  auto indent = static_cast<size_t>(std::lround(g.left / g.advance));
  std::vector<std::string> pages;
  for (const std::string& page : Split(text, '\f')) pages.push_back(Normal(Split(page, '\n'), indent));
  // pdftotext ends every page with a form feed.
  if (!pages.empty() && pages.back().empty()) pages.pop_back();
  return pages;
}

struct Notices {
  std::vector<std::string> lines;
  // The handler appends to this very object, so it may be called only while the object lives.
  std::function<void(const std::string&)> Handler() {
    return [this](const std::string& m) { lines.push_back(m); };
  }
};

class PrintJobTest : public ::testing::Test {
 protected:
  void UseSink(std::unique_ptr<JobSink> sink) {
    printer.SetJobSink(std::move(sink));
    printer.SetNoticeHandler(notices.Handler());
  }
  std::string PdfPath(const std::string& name) const { return dir.File("reports/" + name); }

  // Members are destroyed in reverse order, so the printer, with any sink made from clock, goes
  // before the clock and before the folder that holds its file.
  TempDir dir;
  FixedPlatform clock;
  Printer printer{dir.File("PRINTER.TXT")};
  Notices notices;
};

TEST_F(PrintJobTest, PdfPagesReadBackAsThePrinterFileForBothPapers) {
  const std::string stream = SampleStream();
  ASSERT_EQ(StreamPages(stream).size(), 2u);
  for (Paper paper : {Paper::A4, Paper::Letter}) {
    SCOPED_TRACE(paper == Paper::A4 ? "A4" : "Letter");
    TempDir d;
    Printer prn(d.File("PRINTER.TXT"));
    Notices seen;
    prn.SetJobSink(std::make_unique<PdfSink>(d.path(), paper, clock));
    prn.SetNoticeHandler(seen.Handler());
    {
      PrintJob job(prn, "count-sheets");
      PrintSampleJob(prn);
    }
    const std::string pdf = d.File("reports/2026-03-15-100000-count-sheets.pdf");
    ASSERT_TRUE(FileExists(pdf));
    EXPECT_EQ(seen.lines,
              std::vector<std::string>{"Report saved as reports/2026-03-15-100000-count-sheets.pdf"});
    EXPECT_FALSE(FileExists(d.File("PRINTER.TXT"))) << "the job went to the PDF only";
    EXPECT_EQ(PdfPages(pdf, paper), StreamPages(stream));
    EXPECT_NE(PdfPages(pdf, paper)[0].find("GROUP: Café Müller ╔══╗ ░▒▓"), std::string::npos);
    EXPECT_NE(Output("pdffonts '" + pdf + "'").find("DejaVuSansMono"), std::string::npos);
    std::string info = Output("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.find(paper == Paper::A4 ? "(A4)" : "(letter)"), std::string::npos) << info;
  }
}

TEST_F(PrintJobTest, PdfSheetsFollowThePrinter) {
  UseSink(std::make_unique<PdfSink>(dir.path(), Paper::A4, clock));
  {
    PrintJob job(printer, "summary");
    for (int i = 1; i <= 70; ++i) printer.Text("line").Number(static_cast<long>(i)).LineEnd();
    // The first form feed ends the sheet of 70 lines and the second passes a blank one, so the
    // last line falls on page three.
    printer.FormFeed().FormFeed().Text("after a blank sheet").LineEnd();
  }
  auto pages = PdfPages(PdfPath("2026-03-15-100000-summary.pdf"), Paper::A4);
  ASSERT_EQ(pages.size(), 3u) << "the 70 lines on one page, a blank sheet, the last line";
  const std::vector<std::string> first = Split(pages[0], '\n');
  ASSERT_EQ(first.size(), 71u) << pages[0];
  EXPECT_EQ(first[0], "line 1");
  EXPECT_EQ(first[69], "line 70");
  EXPECT_EQ(pages[1], "");
  EXPECT_EQ(pages[2], "after a blank sheet\n");

  // A sheet that never ends is shared out evenly: no page holds a lone line.
  {
    PrintJob job(printer, "endless");
    // Without a form feed the 265 lines are split 89, 89 and 87, so the pages start at rows 1, 90
    // and 179.
    for (int i = 1; i <= 265; ++i) printer.Text("row").Number(static_cast<long>(i)).LineEnd();
  }
  pages = PdfPages(PdfPath("2026-03-15-100000-endless.pdf"), Paper::A4, 89);  // its longest page
  ASSERT_EQ(pages.size(), 3u);
  for (size_t k = 0; k < pages.size(); ++k) {
    const std::vector<std::string> rows = Split(pages[k], '\n');
    EXPECT_EQ(rows.size(), k < 2 ? 90u : 88u) << k;  // 89 + 89 + 87 lines, and the split's last ""
    EXPECT_EQ(rows[0], "row " + std::to_string(89 * k + 1)) << k;
  }

  // A second job in the same second gets a file of its own; a job that printed nothing
  // leaves no file and says nothing.
  {
    PrintJob job(printer, "summary");
    printer.Text("again").LineEnd();
  }
  { PrintJob job(printer, "envelopes"); }
  EXPECT_TRUE(FileExists(PdfPath("2026-03-15-100000-summary-2.pdf")));
  EXPECT_FALSE(FileExists(PdfPath("2026-03-15-100000-envelopes.pdf")));
  // One notice each for summary, endless and summary-2; the empty job adds none.
  EXPECT_EQ(notices.lines.size(), 3u);
}

// A stand-in for lp on the PATH: keeps its arguments and its standard input.
class FakeLp {
 public:
  FakeLp(const TempDir& dir, const std::string& body) {
    std::string script = "#!/bin/sh\n" + body + "\n";
    WriteFileBytes(dir.File("lp"), std::vector<uint8_t>(script.begin(), script.end()));
    ::chmod(dir.File("lp").c_str(), 0755);
    // PATH is copied into a string because a later setenv may invalidate the pointer from getenv.
    // The folder then goes in front, so the shell finds this lp before an installed one, until the
    // destructor puts the old value back.
    const char* path = std::getenv("PATH");
    old_ = path ? path : "";
    ::setenv("PATH", (dir.path() + ":" + old_).c_str(), 1);
  }
  ~FakeLp() { ::setenv("PATH", old_.c_str(), 1); }

 private:
  std::string old_;
};

TEST_F(PrintJobTest, ACommandReceivesExactlyTheJobsBytes) {
  TempDir bin;
  FakeLp lp(bin, "echo \"$@\" > '" + bin.File("args") + "'; cat > '" + bin.File("job") +
                     "'; echo 'request id is shop-1 (1 file(s))'");
  UseSink(std::make_unique<CommandSink>("lp -d shop"));
  printer.Text("before the job");  // no line end yet: still not part of the job
  {
    PrintJob job(printer, "invoices");
    PrintSampleJob(printer);
    EXPECT_FALSE(FileExists(bin.File("job"))) << "the command runs when the job ends";
  }
  // The job's first step is to column 5 from column 15: a new line, as on paper.
  EXPECT_EQ(FileText(bin.File("job")), "\r\n" + SampleStream());
  EXPECT_EQ(FileText(bin.File("args")), "-d shop\n");
  EXPECT_EQ(FileText(dir.File("PRINTER.TXT")), "before the job") << "outside a job: the printer file";
  EXPECT_TRUE(notices.lines.empty()) << "its output does not reach the screen";
}

TEST_F(PrintJobTest, AFailingCommandLeavesTheJobInThePrinterFileAndSaysSo) {
  struct Case {
    std::string command, script, notice;
  };
  // The first script reads the whole job and then fails, so its status and error text are both
  // reported. The second notice quotes the shell's own message, in the wording dash uses. The
  // third script writes no error text, so its notice ends at the status.
  const Case cases[] = {
      {"lp -d shop", "cat >/dev/null; echo 'lp: The printer or class does not exist.' >&2; exit 1",
       "Job printed to PRINTER.TXT instead: \"lp -d shop\" failed with status 1 (lp: The printer or class "
       "does "
       "not exist.)"},
      {"no-such-printer-command", "",
       "Job printed to PRINTER.TXT instead: \"no-such-printer-command\" could not be started (sh: 1: "
       "no-such-printer-command: not found)"},
      // Stops reading at once: the program must not die of the broken pipe.
      {"lp", "exit 3", "Job printed to PRINTER.TXT instead: \"lp\" failed with status 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    TempDir d, bin;
    FakeLp lp(bin, c.script);
    Printer prn(d.File("PRINTER.TXT"));
    Notices seen;
    prn.SetJobSink(std::make_unique<CommandSink>(c.command));
    prn.SetNoticeHandler(seen.Handler());
    {
      PrintJob job(prn, "count-sheets");
      // This is far more than a pipe holds, usually 64 KiB on Linux, so a command that stops
      // reading breaks the pipe while the job is being written. Each copy ends with a form feed,
      // so the expected text is simply the sample repeated.
      for (int i = 0; i < 2000; ++i) PrintSampleJob(prn);
    }
    std::string all;
    for (int i = 0; i < 2000; ++i) all += SampleStream();
    EXPECT_EQ(FileText(d.File("PRINTER.TXT")), all);
    EXPECT_EQ(seen.lines, std::vector<std::string>{c.notice});
  }
}

TEST_F(PrintJobTest, AFailureEndingTheRunKeepsWhatWasPrinted) {
  TempDir bin;
  FakeLp lp(bin, "cat > '" + bin.File("job") + "'");
  struct Case {
    const char* name;
    std::unique_ptr<JobSink> sink;
  };
  // The table is not const because each sink is moved out of it into the printer, where it
  // replaces the sink of the case before.
  Case cases[] = {{"pdf", std::make_unique<PdfSink>(dir.path(), Paper::A4, clock)},
                  {"command", std::make_unique<CommandSink>("lp")}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseSink(std::move(c.sink));
    try {
      // The exception leaves this block while the job is open, so the job is ended by stack
      // unwinding and not by reaching the closing brace.
      PrintJob job(printer, "count-sheets");
      printer.Text("page one").LineEnd().Text("cut off");
      throw FatalError("Disk full in ST-2.DT1");
    } catch (const FatalError&) {
    }
  }
  EXPECT_EQ(PdfPages(PdfPath("2026-03-15-100000-count-sheets.pdf"), Paper::A4),
            std::vector<std::string>{"page one\ncut off\n"});
  // There is one copy only: the PDF case put nothing in the printer file, and the command's job
  // went there whole, its last line still without a line end.
  EXPECT_EQ(FileText(dir.File("PRINTER.TXT")), "page one\r\ncut off")
      << "the command's job waits in the file";
  EXPECT_FALSE(FileExists(bin.File("job"))) << "no printer is started by a run that is ending";
  EXPECT_TRUE(notices.lines.empty());
}

TEST_F(PrintJobTest, APdfThatCannotBeWrittenGoesToThePrinterFile) {
  WriteFileBytes(dir.File("reports"), {'x'});  // a file where the folder should be
  UseSink(std::make_unique<PdfSink>(dir.path(), Paper::A4, clock));
  {
    PrintJob job(printer, "envelopes");
    printer.Text("ENVELOPE").LineEnd();
    printer.FormFeed();
  }
  EXPECT_EQ(FileText(dir.File("PRINTER.TXT")), "ENVELOPE\r\n\f");
  ASSERT_EQ(notices.lines.size(), 1u);
  // Searching backwards from position 0 asks whether the notice starts with this text; the reason
  // that follows is left open.
  EXPECT_EQ(notices.lines[0].rfind("Job printed to PRINTER.TXT instead: no PDF: ", 0), 0u)
      << notices.lines[0];
}

}  // namespace
