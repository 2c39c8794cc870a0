// The PC character set the screens and data files are written in, and its place in
// Unicode. The terminal shows cells through this table and turns typed characters back
// into these bytes; nothing else needs to know about Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The glyph of a screen byte: 1-31 and 127 are the PC's pictures, not controls, and 0
// shows as a space.
char32_t Cp437ToUnicode(uint8_t byte);

// The byte of a typed character: ASCII as itself, the upper half of the code page by the
// table; anything else has no byte.
std::optional<uint8_t> UnicodeToCp437(char32_t ch);

// An ASCII look-alike of a screen byte, for terminals without Unicode. Line drawing is
// better served by the terminal's own line characters; this gives '+', '|' and '-'.
char Cp437ToAscii(uint8_t byte);

// Bytes of the code page as UTF-8 text, each by its glyph (for files read by other
// programs: PDFs, spreadsheets).
std::string Cp437ToUtf8(std::string_view bytes);

// UTF-8 text as bytes of the code page; nothing when it is not UTF-8 or holds a
// character the code page has no byte for.
std::optional<std::string> Utf8ToCp437(std::string_view text);
