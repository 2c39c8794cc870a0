// Colours by name: the sixteen colours of the PC text screen, and the pairs the screens
// agree on. A screen says what it paints (Palette::Screen), not which numbers.
#pragma once

#include "core/console.h"

namespace Colour {
inline constexpr int Black = 0;
inline constexpr int Blue = 1;
inline constexpr int Green = 2;
inline constexpr int Cyan = 3;
inline constexpr int Red = 4;
inline constexpr int Magenta = 5;
inline constexpr int Brown = 6;
inline constexpr int LightGrey = 7;
inline constexpr int DarkGrey = 8;
inline constexpr int LightBlue = 9;
inline constexpr int LightGreen = 10;
inline constexpr int LightCyan = 11;
inline constexpr int LightRed = 12;
inline constexpr int LightMagenta = 13;
inline constexpr int Yellow = 14;
inline constexpr int White = 15;
}  // namespace Colour

struct Colours {
  int foreground;
  int background;
};

namespace Palette {
// Menus, lists and most screens: white on blue.
inline constexpr Colours Screen{Colour::White, Colour::Blue};
// The function-key labels ("F1-", the "F" in a key box): light green on dark grey.
inline constexpr Colours KeyLabel{Colour::LightGreen, Colour::DarkGrey};
// The frames of the function-key boxes.
inline constexpr Colours KeyFrame{Colour::Blue, Colour::DarkGrey};
// Forms on a light grey ground, and the values typed into them.
inline constexpr Colours Form{Colour::DarkGrey, Colour::LightGrey};
inline constexpr Colours FormValue{Colour::Red, Colour::LightGrey};
inline constexpr Colours FormText{Colour::Blue, Colour::LightGrey};
// What must not be missed: a refusal, a damaged file, a read-only answer.
inline constexpr Colours Alarm{Colour::White, Colour::Red};
inline constexpr Colours AlarmDetail{Colour::Yellow, Colour::Red};
// Highlights on the blue screens.
inline constexpr Colours Heading{Colour::Yellow, Colour::Blue};
inline constexpr Colours Figure{Colour::LightCyan, Colour::Blue};
}  // namespace Palette

inline void Paint(Console& con, Colours c) { con.Color(c.foreground, c.background); }
