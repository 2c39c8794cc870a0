#include "core/job_sinks.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/cp437.h"
#include "core/datafile.h"

extern char** environ;

namespace {

constexpr int PageColumns = 80;
constexpr double Margin = 36;  // half an inch all round

// A sheet of the printer stream: its lines, each PageColumns wide.
using Page = std::vector<std::string>;

// The printer stream as a printer would put it on paper: CR back to column 1, LF down a
// line, FF to the next sheet. A sheet is as long as its lines run before the form feed.
std::vector<Page> LayOut(std::string_view bytes) {
  std::vector<Page> pages;
  Page page;
  bool started = false;
  size_t row = 0, col = 0;
  for (char c : bytes) {
    if (c == '\f') {
      pages.push_back(std::move(page));
      page.clear();
      started = false;
      row = col = 0;
      continue;
    }
    started = true;
    if (c == '\r') {
      col = 0;
    } else if (c == '\n') {
      ++row;
    } else {
      if (page.size() <= row) page.resize(row + 1, std::string(PageColumns, ' '));
      if (col < PageColumns) page[row][col] = c;
      ++col;
    }
  }
  if (started) pages.push_back(std::move(page));
  return pages;
}

// A sheet longer than a PDF page can hold readably is shared out evenly over as few
// pages as it needs, so that no page carries a line or two left over.
std::vector<Page> FitSheets(std::vector<Page> sheets) {
  std::vector<Page> pages;
  for (Page& sheet : sheets) {
    const size_t n = sheet.size(), max = static_cast<size_t>(PdfMaximumLines);
    if (n <= max) {
      pages.push_back(std::move(sheet));
      continue;
    }
    const size_t count = (n + max - 1) / max, each = (n + count - 1) / count;
    for (size_t from = 0; from < n; from += each)
      pages.emplace_back(sheet.begin() + static_cast<long>(from),
                         sheet.begin() + static_cast<long>(std::min(n, from + each)));
  }
  return pages;
}

// Lines per PDF page for the document: room for its longest sheet, so that every sheet
// stays one page, and never fewer than PdfMinimumLines.
int LinesPerPage(const std::vector<Page>& pages) {
  size_t lines = static_cast<size_t>(PdfMinimumLines);
  for (const Page& page : pages) lines = std::max(lines, page.size());
  return static_cast<int>(lines);
}

bool Blank(char c) {
  char32_t g = Cp437ToUnicode(static_cast<uint8_t>(c));
  return g == U' ' || g == 0xA0;
}

}  // namespace

namespace {

void SelectFont(cairo_t* cr) {
  cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  // Unhinted metrics: the same cell width whatever the surface measured on.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

PdfGeometry Measure(cairo_t* cr, Paper paper, int lines) {
  PdfGeometry g;
  g.width = paper == Paper::A4 ? 595.276 : 612.0;
  g.height = paper == Paper::A4 ? 841.890 : 792.0;
  SelectFont(cr);
  cairo_set_font_size(cr, 1.0);
  cairo_font_extents_t unit;
  cairo_font_extents(cr, &unit);
  // Every glyph of the font is this wide (max_x_advance counts glyphs wider than a cell).
  cairo_text_extents_t cell;
  cairo_text_extents(cr, "0", &cell);
  // The largest size at which 80 columns and the lines fit inside the margins.
  g.lineHeight = (g.height - 2 * Margin) / lines;
  g.fontSize = std::min((g.width - 2 * Margin) / (PageColumns * cell.x_advance), g.lineHeight / unit.height);
  g.advance = cell.x_advance * g.fontSize;
  // Centred, on a whole number of columns from the paper's edge, so that the page is a
  // grid of character cells from the edge on.
  g.left = std::round((g.width - PageColumns * g.advance) / 2 / g.advance) * g.advance;
  g.top = Margin + (g.lineHeight - unit.height * g.fontSize) / 2 + unit.ascent * g.fontSize;
  return g;
}

}  // namespace

PdfGeometry PdfGeometryFor(Paper paper, int lines) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(s);
  PdfGeometry g = Measure(cr, paper, lines);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return g;
}

bool WritePdf(const std::string& path, std::string_view bytes, Paper paper, const std::string& title,
              std::string& error) {
  const std::vector<Page> pages = FitSheets(LayOut(bytes));
  const int lines = LinesPerPage(pages);
  PdfGeometry g = PdfGeometryFor(paper, lines);
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), g.width, g.height);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "inventory");
  cairo_t* cr = cairo_create(surface);
  Measure(cr, paper, lines);
  cairo_set_font_size(cr, g.fontSize);
  const double left = g.left, top = g.top, lineHeight = g.lineHeight;

  cairo_set_source_rgb(cr, 0, 0, 0);
  for (const Page& page : pages) {
    for (size_t row = 0; row < page.size(); ++row) {
      // A whole line is one run of text, spaces included, so that a text extractor
      // gives the columns back as printed.
      std::string_view line = page[row];
      size_t end = line.size();
      while (end > 0 && Blank(line[end - 1])) --end;
      if (end == 0) continue;
      cairo_move_to(cr, left, top + static_cast<double>(row) * lineHeight);
      cairo_show_text(cr, Cp437ToUtf8(line.substr(0, end)).c_str());
    }
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status == CAIRO_STATUS_SUCCESS) return true;
  // Cairo says only "error while writing to output stream"; the system says why.
  error = status == CAIRO_STATUS_WRITE_ERROR ? FailureText(errno) : cairo_status_to_string(status);
  ::unlink(path.c_str());
  return false;
}

bool PdfSink::Write(const std::string& jobName, std::string_view bytes, std::string& shownName,
                    std::string& error) {
  // Today is MM-DD-YYYY; the name sorts by date.
  std::string today = clock_.Today();
  long seconds = static_cast<long>(clock_.SecondsSinceMidnight());
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%s-%s-%s-%02ld%02ld%02ld", today.substr(6, 4).c_str(),
                today.substr(0, 2).c_str(), today.substr(3, 2).c_str(), seconds / 3600 % 24,
                seconds / 60 % 60, seconds % 60);
  std::string dir = dataDir_ + "/reports";
  if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
    error = FailureText(errno) + " in reports/";
    return false;
  }
  // Two jobs in one second get their own files.
  std::string base = "reports/" + std::string(stamp) + "-" + jobName;
  shownName = base + ".pdf";
  struct stat st;
  for (int n = 2; ::lstat((dataDir_ + "/" + shownName).c_str(), &st) == 0; ++n)
    shownName = base + "-" + std::to_string(n) + ".pdf";
  if (!WritePdf(dataDir_ + "/" + shownName, bytes, paper_, jobName, error)) {
    error += " in " + shownName;
    return false;
  }
  return true;
}

JobSink::Result PdfSink::Deliver(const std::string& jobName, std::string_view bytes) {
  std::string name, error;
  if (Write(jobName, bytes, name, error)) return {true, "Report saved as " + name};
  return {false, "no PDF: " + error};
}

bool PdfSink::DeliverOnFailure(const std::string& jobName, std::string_view bytes) {
  std::string name, error;
  return Write(jobName, bytes, name, error);
}

CommandOutcome RunWithInput(const std::string& command, std::string_view input) {
  CommandOutcome out;
  int in[2], res[2];
  if (::pipe2(in, O_CLOEXEC) != 0) {
    out.error = FailureText(errno);
    return out;
  }
  if (::pipe2(res, O_CLOEXEC) != 0) {
    out.error = FailureText(errno);
    ::close(in[0]);
    ::close(in[1]);
    return out;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, res[1], 1);
  posix_spawn_file_actions_adddup2(&actions, res[1], 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  std::string sh = "sh", dashC = "-c", text = command;
  char* argv[] = {sh.data(), dashC.data(), text.data(), nullptr};
  pid_t pid;
  int rc = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(in[0]);
  ::close(res[1]);
  if (rc != 0) {
    out.error = FailureText(rc);
    ::close(in[1]);
    ::close(res[0]);
    return out;
  }
  out.started = true;

  // A command that stops reading must not take the program down with SIGPIPE.
  struct sigaction ignore = {}, old = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old);
  ::fcntl(in[1], F_SETFL, O_NONBLOCK);
  int writeFd = in[1], readFd = res[0];
  size_t written = 0;
  if (input.empty()) {
    ::close(writeFd);
    writeFd = -1;
  }
  while (writeFd >= 0 || readFd >= 0) {
    pollfd fds[2] = {{writeFd, POLLOUT, 0}, {readFd, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (writeFd >= 0 && fds[0].revents) {
      ssize_t n = ::write(writeFd, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
        ::close(writeFd);
        writeFd = -1;
      }
    }
    if (readFd >= 0 && fds[1].revents) {
      char buf[4096];
      ssize_t n = ::read(readFd, buf, sizeof buf);
      if (n > 0 && out.output.size() < 65536) out.output.append(buf, static_cast<size_t>(n));
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
        ::close(readFd);
        readFd = -1;
      }
    }
  }
  if (writeFd >= 0) ::close(writeFd);
  if (readFd >= 0) ::close(readFd);
  sigaction(SIGPIPE, &old, nullptr);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  out.status = WIFEXITED(status)     ? WEXITSTATUS(status)
               : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                     : status;
  return out;
}

JobSink::Result CommandSink::Deliver(const std::string&, std::string_view bytes) {
  CommandOutcome r = RunWithInput(command_, bytes);
  if (r.started && r.status == 0) return {true, ""};
  std::string said = r.output.substr(0, r.output.find('\n'));
  std::string why;
  if (!r.started)
    why = "could not be started: " + r.error;
  else if (r.status == 126 || r.status == 127)
    why = "could not be started";
  else
    why = "failed with status " + std::to_string(r.status);
  return {false, "\"" + command_ + "\" " + why + (said.empty() ? "" : " (" + said + ")")};
}
