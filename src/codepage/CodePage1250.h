// Windows-1250, the Central European code page in which every text of the catalogue is kept
// (Polish, Czech, Slovak, Hungarian, German, ...). The one place that knows its characters.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace discat::cp1250 {

// The Unicode character of a byte. The five bytes that Windows-1250 leaves undefined
// (0x81, 0x83, 0x88, 0x90, 0x98) map to the C1 control of the same value, so every byte
// survives a round trip.
char16_t ToUnicode(unsigned char byte);

// The byte of a Unicode character, or nothing when Windows-1250 cannot hold it.
std::optional<unsigned char> FromUnicode(char32_t character);

// The upper-case byte of a byte: the letters of the code page, ASCII and accented, map to their
// capitals; every other byte maps to itself. Upper-casing never changes a text's length.
unsigned char ToUpper(unsigned char byte);
// The same upper-casing as a table, for loops that fold millions of bytes.
const std::array<unsigned char, 256>& UpperTable();

}  // namespace discat::cp1250
