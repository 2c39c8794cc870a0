#include "core/printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

#include "core/cp437.h"
#include "core/datafile.h"
#include "core/platform.h"

Printer::Printer(std::string path) : path_(std::move(path)), kept_(KeptBytes + 1024), sendAt_(KeptBytes) {
  room_ = kept_.data();
  roomEnd_ = kept_.data() + kept_.size();
}

Printer::~Printer() {
  try {
    Send("", true);
  } catch (const FatalError&) {
    // Nothing to tell at this point: the run is over.
  }
  if (fd_ >= 0) ::close(fd_);
}

void Printer::MakeRoom(size_t n) {
  if (n <= static_cast<size_t>(roomEnd_ - room_)) return;
  // Lines are sent at 64 KiB: only a text longer than the spare kilobyte grows the buffer.
  const size_t used = Kept().size();
  kept_.resize(std::max(kept_.size() * 2, used + n));
  room_ = kept_.data() + used;
  roomEnd_ = kept_.data() + kept_.size();
}

void Printer::Keep(std::string_view bytes) {
  MakeRoom(bytes.size());
  std::memcpy(room_, bytes.data(), bytes.size());
  room_ += bytes.size();
}

void Printer::PutAt(uint8_t ch) {
  const char c = static_cast<char>(ch);
  Keep(std::string_view(&c, 1));
}

void Printer::PutRun(std::string_view run) { Keep(run); }

void Printer::PutBlanks(int n) {
  MakeRoom(static_cast<size_t>(n));
  std::memset(room_, ' ', static_cast<size_t>(n));
  room_ += n;
}

void Printer::NewLine() {
  column_ = 1;
  MakeRoom(2);
  *room_++ = '\r';
  *room_++ = '\n';
  if (jobDepth_ == 0 || Kept().size() >= sendAt_) SendKept();
}

void Printer::SendKept() {
  Send("", true);
  if (jobDepth_ > 0) sendAt_ = std::min(sendAt_ * 2, MostKeptBytes);
}

Printer& Printer::FormFeed() {
  pendingWrap_ = false;
  column_ = 1;
  Send("\f", false);
  if (jobDepth_ == 0 || Kept().size() >= sendAt_) SendKept();
  return *this;
}

// What is sent with `flush` goes out with everything kept before it.
void Printer::Send(std::string_view bytes, bool flush) {
  Keep(bytes);
  if (!flush || Kept().empty()) return;
  if (jobDepth_ > 0 && sink_) {
    jobBytes_ += Kept();
    ClearKept();
    return;
  }
  // Written or not, the bytes are gone from the buffer, which keeps its room.
  try {
    WriteToFile(Kept());
  } catch (...) {
    ClearKept();
    throw;
  }
  ClearKept();
}

namespace {

// The printer file as it stands (a link to a device or a file is followed), or made new
// in its place; a link to nothing is not followed to make a file wherever it points.
int OpenPrinterFile(const std::string& path) {
  for (int tries = 0; tries < 2; ++tries) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT) return fd;
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
    // Made by someone else in between, or a link to nothing: the first open tells.
  }
  errno = ELOOP;
  return -1;
}

}  // namespace

void Printer::WriteToFile(std::string_view bytes) {
  if (bytes.empty()) return;
  if (fd_ < 0) {
    fd_ = OpenPrinterFile(path_);
    if (fd_ < 0 && errno == ELOOP)
      throw FatalError("The printer file " + path_ + " is a link to a file that does not exist");
    if (fd_ < 0) throw FatalError(FailureText(errno) + " in printer file " + path_);
    if (fileCheck_) {
      if (std::string why = fileCheck_(fd_); !why.empty()) {
        ::close(fd_);
        fd_ = -1;
        throw FatalError("The printer file " + path_ + " " + why);
      }
    }
  }
  std::string converted;
  if (encoding_ == FileEncoding::Utf8) {
    converted.reserve(bytes.size());
    for (char c : bytes) {
      if (static_cast<unsigned char>(c) < 0x80)
        converted += c;
      else
        converted += Cp437ToUtf8(std::string_view(&c, 1));
    }
    bytes = converted;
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
  sendAt_ = KeptBytes;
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
