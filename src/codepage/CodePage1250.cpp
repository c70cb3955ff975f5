#include "codepage/CodePage1250.h"

#include <algorithm>
#include <array>
#include <utility>

namespace discat::cp1250 {

namespace {

// The upper half of Windows-1250, bytes 0x80 to 0xFF; the lower half is ASCII. The five bytes
// that the code page leaves undefined keep their own value (a C1 control).
// clang-format off
constexpr std::array<char16_t, 128> kUpperHalf = {
    // 0x80
    u'\u20AC', u'\u0081', u'\u201A', u'\u0083', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u0088', u'\u2030', u'\u0160', u'\u2039', u'\u015A', u'\u0164', u'\u017D', u'\u0179',
    // 0x90
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u0098', u'\u2122', u'\u0161', u'\u203A', u'\u015B', u'\u0165', u'\u017E', u'\u017A',
    // 0xA0
    u'\u00A0', u'\u02C7', u'\u02D8', u'\u0141', u'\u00A4', u'\u0104', u'\u00A6', u'\u00A7',
    u'\u00A8', u'\u00A9', u'\u015E', u'\u00AB', u'\u00AC', u'\u00AD', u'\u00AE', u'\u017B',
    // 0xB0
    u'\u00B0', u'\u00B1', u'\u02DB', u'\u0142', u'\u00B4', u'\u00B5', u'\u00B6', u'\u00B7',
    u'\u00B8', u'\u0105', u'\u015F', u'\u00BB', u'\u013D', u'\u02DD', u'\u013E', u'\u017C',
    // 0xC0
    u'\u0154', u'\u00C1', u'\u00C2', u'\u0102', u'\u00C4', u'\u0139', u'\u0106', u'\u00C7',
    u'\u010C', u'\u00C9', u'\u0118', u'\u00CB', u'\u011A', u'\u00CD', u'\u00CE', u'\u010E',
    // 0xD0
    u'\u0110', u'\u0143', u'\u0147', u'\u00D3', u'\u00D4', u'\u0150', u'\u00D6', u'\u00D7',
    u'\u0158', u'\u016E', u'\u00DA', u'\u0170', u'\u00DC', u'\u00DD', u'\u0162', u'\u00DF',
    // 0xE0
    u'\u0155', u'\u00E1', u'\u00E2', u'\u0103', u'\u00E4', u'\u013A', u'\u0107', u'\u00E7',
    u'\u010D', u'\u00E9', u'\u0119', u'\u00EB', u'\u011B', u'\u00ED', u'\u00EE', u'\u010F',
    // 0xF0
    u'\u0111', u'\u0144', u'\u0148', u'\u00F3', u'\u00F4', u'\u0151', u'\u00F6', u'\u00F7',
    u'\u0159', u'\u016F', u'\u00FA', u'\u0171', u'\u00FC', u'\u00FD', u'\u0163', u'\u02D9',
};
// clang-format on

constexpr std::array<char16_t, 256> MakeToUnicodeTable() {
  std::array<char16_t, 256> table{};
  for (int byte = 0; byte < 128; ++byte) table[byte] = static_cast<char16_t>(byte);
  for (int byte = 128; byte < 256; ++byte) table[byte] = kUpperHalf[byte - 128];
  return table;
}

constexpr std::array<char16_t, 256> kToUnicode = MakeToUnicodeTable();

// The inverse of kToUnicode, sorted by character so that a character's byte is found by a
// binary search.
using CharacterAndByte = std::pair<char16_t, unsigned char>;

constexpr std::array<CharacterAndByte, 256> MakeFromUnicodeTable() {
  std::array<CharacterAndByte, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    table[byte] = {kToUnicode[byte], static_cast<unsigned char>(byte)};
  }
  std::sort(table.begin(), table.end());
  return table;
}

constexpr std::array<CharacterAndByte, 256> kFromUnicode = MakeFromUnicodeTable();

constexpr std::optional<unsigned char> LookUpByte(char32_t character) {
  if (character > 0xFFFF) return std::nullopt;
  const auto wanted = static_cast<char16_t>(character);
  const auto found =
      std::lower_bound(kFromUnicode.begin(), kFromUnicode.end(), wanted,
                       [](const CharacterAndByte& entry, char16_t c) { return entry.first < c; });
  if (found == kFromUnicode.end() || found->first != wanted) return std::nullopt;
  return found->second;
}

// The capital of a small letter, for the Unicode blocks from which the code page takes its
// letters: Basic Latin, Latin-1 Supplement and Latin Extended-A. Every other character is
// returned unchanged.
constexpr char32_t LatinCapital(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if (c >= 0x00E0 && c <= 0x00FE && c != 0x00F7) return c - 0x20;  // à..þ, but not ÷
  if (c == 0x00FF) return 0x0178;                                  // ÿ
  if (c == 0x00B5) return 0x039C;                                  // µ: Greek capital mu
  if (c == 0x0131) return U'I';                                    // dotless ı
  if (c == 0x017F) return U'S';                                    // long ſ
  // Latin Extended-A alternates capital and small letter, capital first; the pairs start on
  // even characters up to U+0137 and from U+014A to U+0177, on odd ones in between and after.
  const bool small_on_odd = (c >= 0x0100 && c <= 0x0137) || (c >= 0x014A && c <= 0x0177);
  const bool small_on_even = (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E);
  if (small_on_odd && c % 2 == 1) return c - 1;
  if (small_on_even && c % 2 == 0) return c - 1;
  return c;
}

// A small letter maps to the byte of its capital when the code page holds that capital; every
// other byte (capitals, ß, µ, signs) maps to itself.
constexpr std::array<unsigned char, 256> MakeToUpperTable() {
  std::array<unsigned char, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    const std::optional<unsigned char> capital = LookUpByte(LatinCapital(kToUnicode[byte]));
    table[byte] = capital ? *capital : static_cast<unsigned char>(byte);
  }
  return table;
}

constexpr std::array<unsigned char, 256> kToUpper = MakeToUpperTable();

}  // namespace

char16_t ToUnicode(unsigned char byte) {
  return kToUnicode[byte];
}

std::optional<unsigned char> FromUnicode(char32_t character) {
  return LookUpByte(character);
}

const std::array<unsigned char, 256>& UpperTable() {
  return kToUpper;
}

unsigned char ToUpper(unsigned char byte) {
  return kToUpper[byte];
}

}  // namespace discat::cp1250
