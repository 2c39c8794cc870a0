/*
 * Reads a file with one size query and one read, and hands back the bytes or an errno in the
 * result. The descriptor is closed on every path that opened it.
 */
#include "model/file_reader.h"

#include <fcntl.h>

#include <cerrno>

FileContents ReadWholeFile(Storage& storage, const std::string& dir, const std::string& name) {
  FileContents file;
  file.name = ResolveFileName(dir, name);
  int fd = storage.Open(dir + "/" + file.name, O_RDONLY, 0);
  if (fd < 0) {
    if (errno != ENOENT) file.error = errno;
    return file;
  }
  file.found = true;
  off_t length = 0;
  bool regular = false;
  if (storage.Size(fd, &length, &regular) != 0) {
    file.error = errno;
  } else if (!regular) {
    file.error = EISDIR;
  } else {
    file.bytes.resize(static_cast<size_t>(length));
    ssize_t got = file.bytes.empty() ? 0 : storage.Read(fd, file.bytes.data(), file.bytes.size(), 0);
    if (got < 0) {
      file.error = errno;
      file.bytes.clear();
    } else {
      // If the read returned less than the size promised, the unread tail is cut off instead of
      // passing as zero bytes.
      file.bytes.resize(static_cast<size_t>(got));
    }
  }
  storage.Close(fd);
  return file;
}
