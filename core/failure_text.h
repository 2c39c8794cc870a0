// How a failed file call reads to the user: one short line, the same for every file, the
// printer and the backup, so that the one fatal-error path names every failure alike.
#pragma once

#include <string>

// The one-line failure text for an errno value ("Disk full", "Permission denied", ...).
std::string FailureText(int err);
