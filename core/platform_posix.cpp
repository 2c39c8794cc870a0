/*
 * Answers clock questions, sleeps and runs shell commands through POSIX calls, holding no state
 * but the process environment. AppendHelperDirToPath changes the PATH that RunCommand's shell
 * inherits and CommandSearchPath reports, so it has to run before any command that relies on the
 * added folder.
 */
#include "core/platform_posix.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace {

std::tm LocalNow(timespec& now) {
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  return local;
}

}  // namespace

std::string PosixPlatform::Today() {
  timespec now;
  std::tm local = LocalNow(now);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", &local);
  return text;
}

double PosixPlatform::SecondsSinceMidnight() {
  timespec now;
  std::tm local = LocalNow(now);
  // Wall-clock fields, not elapsed time: 01:02:03.5 gives 3723.5, and a daylight-saving change
  // shifts the result.
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + static_cast<double>(now.tv_nsec) / 1e9;
}

void PosixPlatform::Sleep(double seconds) {
  // Written negated so that NaN returns here too.
  if (!(seconds > 0)) return;
  double whole = std::floor(seconds);
  timespec left{static_cast<time_t>(whole), static_cast<long>((seconds - whole) * 1e9)};
  // A signal leaves the unslept time in `left`, so the loop resumes the wait rather than
  // restarting it.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

std::string PosixPlatform::CommandSearchPath() {
  const char* path = std::getenv("PATH");
  return path ? path : "";
}

int PosixPlatform::RunCommand(const std::string& command) {
  int status = std::system(command.c_str());
  if (status == -1) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Death by signal is reported the shell's way: signal 9 gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return status;
}

void AppendHelperDirToPath(const std::string& relative) {
  char self[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", self, sizeof self);
  // readlink adds no terminator and cuts silently, so a full buffer may be a truncated path.
  if (length <= 0 || static_cast<size_t>(length) >= sizeof self) return;
  std::string binary(self, static_cast<size_t>(length));
  std::string wanted = binary.substr(0, binary.rfind('/') + 1) + relative;
  char dir[PATH_MAX];
  struct stat st;
  if (::realpath(wanted.c_str(), dir) == nullptr || ::stat(dir, &st) != 0 || !S_ISDIR(st.st_mode)) return;

  std::string path;
  if (const char* value = std::getenv("PATH")) {
    path = value;
  } else {
    // The shell's own search path when PATH is not set, which setting it would lose.
    path.resize(::confstr(_CS_PATH, nullptr, 0));
    // confstr counts the closing NUL, which the string must not keep.
    if (!path.empty()) path.resize(::confstr(_CS_PATH, path.data(), path.size()) - 1);
  }
  for (size_t at = 0; at <= path.size();) {
    size_t end = std::min(path.find(':', at), path.size());
    if (std::string_view(path).substr(at, end - at) == dir) return;
    at = end + 1;
  }
  path += ':';
  path += dir;
  ::setenv("PATH", path.c_str(), 1);
}
