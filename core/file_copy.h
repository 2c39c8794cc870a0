// Copies of files into a folder of their own, made through the storage seam: the zero-out
// keeps the month it is about to clear this way before it writes anything.
#pragma once

#include <string>
#include <vector>

#include "core/storage.h"

// The names of the regular files directly in `dir`, in byte order.
std::vector<std::string> FilesIn(const std::string& dir);

struct FolderCopy {
  std::string folder;  // where the copies are, relative to the directory: "backup/..."
  std::string error;   // empty when every file was copied and made durable
};

// Creates <dir>/<parent>/<name>, or <name>-2, -3 ... when that folder exists (two copies
// within one second), and copies each of `files` of `dir` into it under the same name.
// Every copy and the folder are synced before it returns, so the copies are on disk
// before anything that follows changes the originals. Each copy takes its original's
// permission bits and the folders the directory's (the owner always keeps them). A
// failure stops at once: `error` says what failed and on which file, and the copies made
// so far and the new folder are removed again (`folder` stays empty).
FolderCopy CopyIntoNewFolder(Storage& storage, const std::string& dir, const std::string& parent,
                             const std::string& name, const std::vector<std::string>& files);
