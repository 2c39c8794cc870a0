// Keys by name. A key's code is the last byte of what Console::WaitKey returns, so a
// letter with the same code as a function key acts like it (";" is F1, "A" is F7, "D"
// is F10), as on the old keyboards.
#pragma once

#include "core/terminal.h"

namespace Key {
inline constexpr int F1 = scan::F1;
inline constexpr int F2 = scan::F2;
inline constexpr int F3 = scan::F3;
inline constexpr int F4 = scan::F4;
inline constexpr int F5 = scan::F5;
inline constexpr int F6 = scan::F6;
inline constexpr int F7 = scan::F7;
inline constexpr int F8 = scan::F8;
inline constexpr int F9 = scan::F9;
inline constexpr int F10 = scan::F10;
inline constexpr int Backspace = 8;
inline constexpr int Enter = 13;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
}  // namespace Key

// Whether `key` (as WaitKey returns it) is the extended key with this code: F10 itself,
// not the letter "D" that shares its code.
inline bool IsExtendedKey(const std::string& key, int code) {
  return key.size() == 2 && key[0] == '\0' && static_cast<unsigned char>(key[1]) == code;
}
