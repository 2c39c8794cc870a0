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

// The permission bits of what is at `path`, so that a copy is readable by no one who
// cannot read the original.
mode_t PermissionBits(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0600;
}

// One file copied whole and synced; the error text, or "" when it worked. `made` is
// set once `to` exists, so that a failure can take it away again.
std::string CopyFile(Storage& s, const std::string& from, const std::string& to, const std::string& shown,
                     bool& made) {
  auto failed = [&](int err) { return FailureText(err) + " copying " + shown; };
  int in = s.Open(from, O_RDONLY, 0);
  if (in < 0) return failed(errno);
  int out = s.Open(to, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, PermissionBits(from));
  if (out < 0) {
    int err = errno;
    s.Close(in);
    return failed(err);
  }
  made = true;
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

// A backup that failed half-way is no backup: it must not be mistaken for one later.
void RemovePartialCopy(Storage& storage, const std::string& folderPath, const std::vector<std::string>& made,
                       const std::string& parentPath, bool parentMade) {
  for (const std::string& file : made) storage.Unlink(folderPath + "/" + file);
  ::rmdir(folderPath.c_str());
  if (parentMade) ::rmdir(parentPath.c_str());
}

}  // namespace

FolderCopy CopyIntoNewFolder(Storage& storage, const std::string& dir, const std::string& parent,
                             const std::string& name, const std::vector<std::string>& files) {
  FolderCopy result;
  // The folders are no wider than the data folder they copy from.
  const mode_t folderMode = PermissionBits(dir) | S_IRWXU;
  const std::string parentPath = dir + "/" + parent;
  bool parentMade = ::mkdir(parentPath.c_str(), folderMode) == 0;
  if (!parentMade && errno != EEXIST) {
    result.error = FailureText(errno) + " creating the folder " + parent;
    return result;
  }
  std::string folder = parent + "/" + name;
  for (int n = 2; ::mkdir((dir + "/" + folder).c_str(), folderMode) != 0; ++n) {
    if (errno != EEXIST) {
      result.error = FailureText(errno) + " creating the folder " + folder;
      if (parentMade) ::rmdir(parentPath.c_str());
      return result;
    }
    folder = parent + "/" + name + "-" + std::to_string(n);
  }
  const std::string folderPath = dir + "/" + folder;
  std::vector<std::string> made;
  auto fail = [&](const std::string& error) {
    RemovePartialCopy(storage, folderPath, made, parentPath, parentMade);
    result.error = error;
    return result;
  };
  for (const std::string& file : files) {
    bool copied = false;
    std::string error = CopyFile(storage, dir + "/" + file, folderPath + "/" + file, file, copied);
    if (copied) made.push_back(file);
    if (!error.empty()) return fail(error);
  }
  // The names of the copies and of the folder itself.
  for (const std::string& d : {folderPath, parentPath, dir}) {
    if (storage.SyncDir(d) != 0) return fail(FailureText(errno) + " saving the folder " + folder);
  }
  result.folder = folder;
  return result;
}
