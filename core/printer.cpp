#include "core/printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

#include "core/datafile.h"
#include "core/platform.h"

Printer::Printer(std::string path) : path_(std::move(path)) {}

Printer::~Printer() {
  try {
    Send("", true);
  } catch (const FatalError&) {
    // Nothing to tell at this point: the run is over.
  }
  if (fd_ >= 0) ::close(fd_);
}

void Printer::PutAt(uint8_t ch) { pending_ += static_cast<char>(ch); }

// Kept lines are appended in one call at the latest when they reach this size.
constexpr size_t KeptBytes = 64 * 1024;

void Printer::NewLine() {
  column_ = 1;
  Send("\r\n", jobDepth_ == 0 || pending_.size() >= KeptBytes);
}

Printer& Printer::FormFeed() {
  pendingWrap_ = false;
  column_ = 1;
  Send("\f", jobDepth_ == 0 || pending_.size() >= KeptBytes);
  return *this;
}

// What is sent with `flush` goes out with everything kept before it.
void Printer::Send(std::string_view bytes, bool flush) {
  pending_ += bytes;
  if (!flush || pending_.empty()) return;
  if (jobDepth_ > 0 && sink_) {
    jobBytes_ += pending_;
    pending_.clear();
    return;
  }
  // Written or not, the bytes are gone from the buffer, which keeps its room.
  try {
    WriteToFile(pending_);
  } catch (...) {
    pending_.clear();
    throw;
  }
  pending_.clear();
}

void Printer::WriteToFile(std::string_view bytes) {
  if (bytes.empty()) return;
  if (fd_ < 0) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd_ < 0) throw FatalError(FailureText(errno) + " in printer file " + path_);
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      int err = put < 0 ? errno : EIO;
      throw FatalError(FailureText(err) + " in printer file " + path_);
    }
    done += static_cast<size_t>(put);
  }
}

void Printer::BeginJob(std::string name) {
  if (jobDepth_ > 0) {
    ++jobDepth_;
    return;
  }
  // What was printed before the job is not part of it.
  Send("", true);
  jobDepth_ = 1;
  jobName_ = std::move(name);
  jobBytes_.clear();
}

void Printer::EndJob() {
  if (jobDepth_ == 0 || --jobDepth_ > 0) return;
  // A last line without its line end belongs to the job too.
  jobDepth_ = 1;
  Send("", true);
  jobDepth_ = 0;
  std::string bytes;
  bytes.swap(jobBytes_);
  if (!sink_ || bytes.empty()) return;
  JobSink::Result r = sink_->Deliver(jobName_, bytes);
  std::string message = r.message;
  if (!r.delivered) {
    WriteToFile(bytes);
    std::string file = path_.substr(path_.find_last_of('/') + 1);
    message = "Job printed to " + file + " instead: " + r.message;
  }
  if (notice_ && !message.empty()) notice_(message);
}

void Printer::AbandonJob() noexcept {
  if (jobDepth_ == 0 || --jobDepth_ > 0) return;
  try {
    jobDepth_ = 1;
    Send("", true);
    jobDepth_ = 0;
    std::string bytes;
    bytes.swap(jobBytes_);
    if (sink_ && !bytes.empty() && !sink_->DeliverOnFailure(jobName_, bytes)) WriteToFile(bytes);
  } catch (...) {
    // The run is ending on another failure already; that one is the one to tell.
    jobDepth_ = 0;
  }
}

PrintJob::PrintJob(Printer& printer, std::string name)
    : printer_(printer), unwinding_(std::uncaught_exceptions()) {
  printer_.BeginJob(std::move(name));
}

PrintJob::~PrintJob() noexcept(false) {
  if (std::uncaught_exceptions() > unwinding_) {
    printer_.AbandonJob();
  } else {
    printer_.EndJob();
  }
}
