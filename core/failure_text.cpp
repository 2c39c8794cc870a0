/*
 * Maps an errno value to a fixed short phrase, with related causes sharing one.
 */
#include "core/failure_text.h"

#include <cerrno>

std::string FailureText(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT: return "Disk full";
    case EACCES:
    case EPERM:
    case EROFS: return "Permission denied";
    case ENOENT: return "File not found";
    case EIO: return "Device I/O error";
    case EISDIR: return "A directory stands in the place of the file";
    case ENOTDIR: return "A part of the path is not a directory";
    case ENAMETOOLONG: return "Bad file name";
    case EMFILE:
    case ENFILE: return "Too many files";
    // Values not listed above, 0 included, get this general text, so the result is never empty.
    default: return "Path/File access error";
  }
}
