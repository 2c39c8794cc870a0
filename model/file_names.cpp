/*
 * Builds and recognises the program's file names, ignoring the case of ASCII letters only. Names
 * are judged by their text alone, while an open descriptor is matched to a directory entry by
 * device and inode, so the path it was opened by does not matter.
 */
#include "model/file_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "core/storage.h"
#include "core/transaction.h"

namespace {

bool SameLetters(std::string_view a, std::string_view b) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

}  // namespace

bool IsProgramFileName(std::string_view name) {
  for (std::string_view own : DataFileName::All)
    if (SameLetters(name, own)) return true;
  for (std::string_view own : {std::string_view(Journal::FileName), std::string_view(Journal::PendingName),
                               std::string_view(WriterLock::FileName), std::string_view("inventory.ini"),
                               std::string_view("backup"), std::string_view("reports")})
    if (SameLetters(name, own)) return true;
  const std::string_view suffix = DataFileName::MovementFileSuffix;
  // Any prefix length counts here, so "ABCMVMNT.DT2" is reserved too, although
  // IsStoreMovementFileName turns it down.
  return name.size() >= suffix.size() && SameLetters(name.substr(name.size() - suffix.size()), suffix);
}

bool IsStoreMovementFileName(std::string_view name) {
  const std::string_view suffix = DataFileName::MovementFileSuffix;
  // The length is tested first because substr(2) would throw on a name shorter than two
  // characters.
  return name.size() == 2 + suffix.size() && SameLetters(name.substr(2), suffix);
}

std::string StoreMovementFileName(const std::string& abbreviation) {
  std::string name = abbreviation;
  for (char& c : name) {
    auto b = static_cast<unsigned char>(c);
    // Compared as unsigned, so bytes above 127 are kept; "A/" gives "A_MVMNT.DT2".
    if (b < 32 || b == 127 || c == '/') c = '_';
  }
  return name + std::string(DataFileName::MovementFileSuffix);
}

std::string ProgramFileOpenAs(const std::string& dir, int fd) {
  struct stat open;
  if (::fstat(fd, &open) != 0 || !S_ISREG(open.st_mode)) return "";
  DIR* d = ::opendir(dir.c_str());
  if (!d) return "";
  std::string found;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    struct stat st;
    // stat follows a symbolic link, so a program name that links elsewhere is compared by its
    // target.
    if (!IsProgramFileName(name) || ::stat((dir + "/" + name).c_str(), &st) != 0) continue;
    if (st.st_dev == open.st_dev && st.st_ino == open.st_ino) {
      found = name;
      break;
    }
  }
  ::closedir(d);
  return found;
}
