#include "core/platform_posix.h"

#include <sys/wait.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>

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
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + static_cast<double>(now.tv_nsec) / 1e9;
}

void PosixPlatform::Sleep(double seconds) {
  if (!(seconds > 0)) return;
  double whole = std::floor(seconds);
  timespec left{static_cast<time_t>(whole), static_cast<long>((seconds - whole) * 1e9)};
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
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return status;
}
