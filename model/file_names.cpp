#include "model/file_names.h"

std::string StoreMovementFileName(const std::string& abbreviation) {
  std::string name = abbreviation;
  for (char& c : name) {
    auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127 || c == '/') c = '_';
  }
  return name + std::string(DataFileName::MovementFileSuffix);
}
