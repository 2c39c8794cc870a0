// The line printer: the screen's print items with a print column of its own, sent as a
// byte stream with CR LF line ends and form feeds.
//
// Print jobs. Every report procedure that prints is one job, from its first printed
// character to its return to the menu. A report marks itself with one line at its start:
//
//     void PrintCountSheets(Program& p) {
//       PrintJob job(p.printer, "count-sheets");
//       ...
//
// Where the job goes is the printer's job sink, chosen once at start-up:
// - none (the default): the printer file (PRINTER.TXT). A job's bytes are kept and
//   appended in one call when 64 KiB are kept (then twice as much each time, up to 1 MiB),
//   at every key wait of the screen (Flush: what was printed so far is in the file while
//   the user is asked something), when the job ends and when a failure ends it: a report
//   is written in a few large calls, not one per line or page. Outside a job every line
//   is appended at its line end;
// - a sink (a PDF per job, a command fed the job): the job's bytes are collected and handed
//   over when the job ends. A sink that fails keeps the job in the printer file instead.
// The end of the job's scope ends the job. When it ends because a failure unwinds through
// the report, what was printed is still kept (the PDF gets the pages so far; a command's
// job goes to the printer file, the command is not run) and nothing is shown.
// After a normal end the printer calls its notice handler with one line for the user
// ("the PDF is in ...", or why the command failed and where the job went); start-up sets
// the handler to show the line on the screen until a key. A job that printed nothing
// leaves no file and no notice. Jobs do not nest: an inner PrintJob is part of the outer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/console.h"

// The printer file's bytes: code page 437 as the printer stream has them, or the same
// characters in UTF-8 (line ends and form feeds as they are).
enum class FileEncoding { Cp437, Utf8 };

// Where a finished job's bytes go.
class JobSink {
 public:
  virtual ~JobSink() = default;
  struct Result {
    bool delivered = false;
    // One line: where the job went when delivered, what failed otherwise.
    std::string message;
  };
  // `bytes` is the job's stream as the printer file would have received it.
  virtual Result Deliver(const std::string& jobName, std::string_view bytes) = 0;
  // What the sink does with the job when a failure ends the run; false hands it to the
  // printer file.
  virtual bool DeliverOnFailure(const std::string& jobName, std::string_view bytes) = 0;
};

class Printer : public PrintTarget {
 public:
  // Appends to `path`, opened at the first character printed.
  explicit Printer(std::string path);
  ~Printer() override;
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Ejects the page (character 12).
  Printer& FormFeed();
  // Appends what is kept to the printer file (inside a job with a sink, to the job).
  void Flush() { Send("", true); }

  // A line written straight into the kept bytes, for a report that lays out thousands of
  // them: room for `n` characters when the print column is 1, nullptr otherwise (the
  // items then go one by one). LineWritten keeps the first `length` characters written
  // there, which must fit on the line, and ends the line as LineEnd after them would.
  char* LineRoom(size_t n) {
    if (column_ != 1 || pendingWrap_) return nullptr;
    if (n + 2 > static_cast<size_t>(roomEnd_ - room_)) MakeRoom(n + 2);
    return room_;
  }
  void LineWritten(size_t length) {
    room_ += length;
    *room_++ = '\r';
    *room_++ = '\n';
    if (jobDepth_ == 0 || Kept().size() >= sendAt_) SendKept();
  }
  // The same for a run of such lines, each with its CR LF, written one after another:
  // room for `n` bytes when the print column is 1, nullptr otherwise. Nothing else may be
  // printed until LinesWritten keeps the first `length` bytes, whole lines as
  // LineWritten would have kept them one by one.
  char* LinesRoom(size_t n) {
    if (column_ != 1 || pendingWrap_) return nullptr;
    if (n > static_cast<size_t>(roomEnd_ - room_)) MakeRoom(n);
    return room_;
  }
  void LinesWritten(size_t length) {
    room_ += length;
    if (jobDepth_ == 0 || Kept().size() >= sendAt_) SendKept();
  }
  const std::string& path() const { return path_; }

  void SetJobSink(std::unique_ptr<JobSink> sink) { sink_ = std::move(sink); }
  void SetFileEncoding(FileEncoding encoding) { encoding_ = encoding; }
  void SetNoticeHandler(std::function<void(const std::string&)> handler) { notice_ = std::move(handler); }
  // Asked about the printer file once it is open: why it must not be written (a link to
  // one of the program's own files, say), or empty to go on.
  void SetFileCheck(std::function<std::string(int fd)> check) { fileCheck_ = std::move(check); }

  // Used through PrintJob.
  void BeginJob(std::string name);
  // The job's normal end: delivers it and tells the user through the notice handler.
  void EndJob();
  // The end by a failure: keeps what was printed, tells nothing, never throws.
  void AbandonJob() noexcept;

 protected:
  void PutAt(uint8_t ch) override;
  void PutRun(std::string_view run) override;
  void PutBlanks(int n) override;
  void NewLine() override;

 private:
  // Kept lines are appended in one call at the latest when they reach this size; within a
  // job, each such call doubles it up to the most: the system appends a large run at a
  // smaller cost for each byte than several small ones.
  static constexpr size_t KeptBytes = 64 * 1024;
  static constexpr size_t MostKeptBytes = 1024 * 1024;
  void Send(std::string_view bytes, bool flush);
  void WriteToFile(std::string_view bytes);
  // The kept bytes are kept_ up to room_; the rest of kept_ is the room lent to the
  // print items (see PrintTarget).
  std::string_view Kept() const { return {kept_.data(), static_cast<size_t>(room_ - kept_.data())}; }
  void ClearKept() { room_ = kept_.data(); }
  void MakeRoom(size_t n);
  void Keep(std::string_view bytes);
  std::string path_;
  std::vector<char> kept_;
  int fd_ = -1;
  FileEncoding encoding_ = FileEncoding::Cp437;
  std::unique_ptr<JobSink> sink_;
  std::function<void(const std::string&)> notice_;
  std::function<std::string(int fd)> fileCheck_;
  int jobDepth_ = 0;
  // What is kept is sent when it reaches this size (see printer.cpp).
  size_t sendAt_;
  void SendKept();
  std::string jobName_;
  std::string jobBytes_;
};

// One print job for the lifetime of the value (see above). Its destructor may throw a
// FatalError on a normal end (the printer file cannot take a job a sink gave back), as
// any printed line may.
class PrintJob {
 public:
  PrintJob(Printer& printer, std::string name);
  ~PrintJob() noexcept(false);
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

 private:
  Printer& printer_;
  int unwinding_;
};
