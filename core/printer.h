// The line printer: the screen's print items with a print column of its own, sent as a
// byte stream with CR LF line ends and form feeds.
#pragma once

#include <string>

#include "core/console.h"

class Printer : public PrintTarget {
 public:
  // Appends to `path`, opened at the first character printed.
  explicit Printer(std::string path);
  ~Printer() override;
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Ejects the page (character 12).
  Printer& FormFeed();
  const std::string& path() const { return path_; }

 protected:
  void PutAt(uint8_t ch) override;
  void NewLine() override;

 private:
  void Send(std::string_view bytes, bool flush);
  std::string path_;
  std::string pending_;
  int fd_ = -1;
};
