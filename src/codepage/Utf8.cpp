#include "codepage/Utf8.h"

#include "codepage/CodePage1250.h"

namespace discat::cp1250 {

namespace {

std::array<Utf8Bytes, 256> MakeUtf8Table() {
  std::array<Utf8Bytes, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    const char16_t c = ToUnicode(static_cast<unsigned char>(byte));
    Utf8Bytes& entry = table[byte];
    if (c < 0x80) {
      entry = {1, {static_cast<char>(c), 0, 0, 0}};
    } else if (c < 0x800) {
      entry = {2, {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F)), 0, 0}};
    } else {
      entry = {3,
               {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                static_cast<char>(0x80 | (c & 0x3F)), 0}};
    }
  }
  return table;
}

// The Windows-1250 byte of each two-byte UTF-8 character, U+0080 to U+07FF; -1 where the code
// page has none. Characters of three bytes are rare in the catalogue and looked up one by one.
std::array<std::int16_t, 0x800> MakeTwoByteTable() {
  std::array<std::int16_t, 0x800> table{};
  for (char32_t c = 0; c < 0x800; ++c) {
    const auto byte = FromUnicode(c);
    table[c] = byte ? static_cast<std::int16_t>(*byte) : std::int16_t{-1};
  }
  return table;
}

const std::array<std::int16_t, 0x800>& TwoByteTable() {
  static const std::array<std::int16_t, 0x800> table = MakeTwoByteTable();
  return table;
}

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

}  // namespace

const std::array<Utf8Bytes, 256>& Utf8Table() {
  static const std::array<Utf8Bytes, 256> table = MakeUtf8Table();
  return table;
}

void AppendUtf8(std::string_view cp1250, std::string& out) {
  const auto& utf8 = Utf8Table();
  for (const char c : cp1250) {
    const Utf8Bytes& character = utf8[static_cast<unsigned char>(c)];
    out.append(character.bytes, character.length);
  }
}

DecodeProblem AppendCodePage1250(std::string_view utf8, std::string& out) {
  const auto& two_byte = TwoByteTable();
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t size = utf8.size();
  std::size_t i = 0;
  while (i < size) {
    // Runs of ASCII, most of a catalogue, are copied as they are.
    std::size_t ascii_end = i;
    while (ascii_end < size && bytes[ascii_end] < 0x80) ++ascii_end;
    out.append(utf8.data() + i, ascii_end - i);
    i = ascii_end;
    if (i == size) break;
    const unsigned char lead = bytes[i];
    // The length of the sequence and the lowest character it may stand for (shorter forms of a
    // character, surrogates and characters beyond U+10FFFF are not UTF-8).
    std::size_t length = 0;
    char32_t c = 0;
    char32_t lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      c = lead & 0x1F;
      lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      c = lead & 0x0F;
      lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      c = lead & 0x07;
      lowest = 0x10000;
    }
    std::size_t valid = length == 0 ? 0 : 1;
    while (valid > 0 && valid < length && i + valid < size && IsContinuation(bytes[i + valid])) {
      c = (c << 6) | (bytes[i + valid] & 0x3F);
      ++valid;
    }
    if (length == 0 || valid < length || c < lowest || c > 0x10FFFF ||
        (c >= 0xD800 && c <= 0xDFFF)) {
      DecodeProblem problem;
      problem.kind = DecodeProblem::Kind::kInvalidUtf8;
      problem.offset = i;
      problem.bytes = std::string(utf8.substr(i, valid == 0 ? 1 : valid));
      return problem;
    }
    int byte = -1;
    if (c < 0x800) {
      byte = two_byte[c];
    } else if (const auto found = FromUnicode(c)) {
      byte = *found;
    }
    if (byte < 0) {
      DecodeProblem problem;
      problem.kind = DecodeProblem::Kind::kNotInCodePage;
      problem.offset = i;
      problem.bytes = std::string(utf8.substr(i, length));
      problem.character = c;
      return problem;
    }
    out += static_cast<char>(byte);
    i += length;
  }
  return {};
}

}  // namespace discat::cp1250
