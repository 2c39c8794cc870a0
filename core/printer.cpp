#include "core/printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/datafile.h"
#include "core/platform.h"

Printer::Printer(std::string path) : path_(std::move(path)) {}

Printer::~Printer() {
  if (fd_ >= 0) {
    try {
      Send("", true);
    } catch (const FatalError&) {
      // Nothing to tell at this point: the run is over.
    }
    ::close(fd_);
  }
}

void Printer::PutAt(uint8_t ch) { pending_ += static_cast<char>(ch); }

void Printer::NewLine() {
  column_ = 1;
  Send("\r\n", true);
}

Printer& Printer::FormFeed() {
  pendingWrap_ = false;
  column_ = 1;
  Send("\f", true);
  return *this;
}

// Whole lines go out at their line end, so a report can be read while it prints.
void Printer::Send(std::string_view bytes, bool flush) {
  pending_ += bytes;
  if (!flush || pending_.empty()) return;
  if (fd_ < 0) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd_ < 0) throw FatalError(FailureText(errno) + " in printer file " + path_);
  }
  size_t done = 0;
  while (done < pending_.size()) {
    ssize_t put = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      int err = put < 0 ? errno : EIO;
      pending_.clear();
      throw FatalError(FailureText(err) + " in printer file " + path_);
    }
    done += static_cast<size_t>(put);
  }
  pending_.clear();
}
