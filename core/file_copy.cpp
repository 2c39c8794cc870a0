#include "core/file_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "core/datafile.h"

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    struct stat st;
    if (::lstat((dir + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// One file copied whole and synced; the error text, or "" when it worked.
std::string CopyFile(Storage& s, const std::string& from, const std::string& to, const std::string& shown) {
  auto failed = [&](int err) { return FailureText(err) + " copying " + shown; };
  int in = s.Open(from, O_RDONLY, 0);
  if (in < 0) return failed(errno);
  int out = s.Open(to, O_RDWR | O_CREAT | O_EXCL, 0666);
  if (out < 0) {
    int err = errno;
    s.Close(in);
    return failed(err);
  }
  std::string error;
  std::vector<unsigned char> buf(1 << 16);
  for (off_t at = 0;;) {
    ssize_t n = s.Read(in, buf.data(), buf.size(), at);
    if (n < 0) {
      error = failed(errno);
      break;
    }
    if (n == 0) break;
    if (s.Write(out, buf.data(), static_cast<size_t>(n), at) != n) {
      error = failed(errno ? errno : EIO);
      break;
    }
    at += n;
  }
  if (error.empty() && s.Sync(out) != 0) error = failed(errno);
  s.Close(out);
  s.Close(in);
  return error;
}

}  // namespace

FolderCopy CopyIntoNewFolder(Storage& storage, const std::string& dir, const std::string& parent,
                             const std::string& name, const std::vector<std::string>& files) {
  FolderCopy result;
  const std::string parentPath = dir + "/" + parent;
  if (::mkdir(parentPath.c_str(), 0777) != 0 && errno != EEXIST) {
    result.error = FailureText(errno) + " creating the folder " + parent;
    return result;
  }
  std::string folder = parent + "/" + name;
  for (int n = 2; ::mkdir((dir + "/" + folder).c_str(), 0777) != 0; ++n) {
    if (errno != EEXIST) {
      result.error = FailureText(errno) + " creating the folder " + folder;
      return result;
    }
    folder = parent + "/" + name + "-" + std::to_string(n);
  }
  result.folder = folder;
  for (const std::string& file : files) {
    result.error = CopyFile(storage, dir + "/" + file, dir + "/" + folder + "/" + file, file);
    if (!result.error.empty()) return result;
  }
  // The names of the copies and of the folder itself.
  for (const std::string& d : {dir + "/" + folder, parentPath, dir}) {
    if (storage.SyncDir(d) != 0) {
      result.error = FailureText(errno) + " saving the folder " + folder;
      return result;
    }
  }
  return result;
}
