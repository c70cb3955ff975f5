// Windows-1250 texts to UTF-8 and back, for the files that other programs read and write (CSV).
// Built on the code page's own table, so the two directions agree byte for byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace discat::cp1250 {

// The UTF-8 bytes of one Windows-1250 byte, at most 3; four bytes are kept so that a character
// is copied in one move.
struct Utf8Bytes {
  std::uint8_t length;
  char bytes[4];
};

// The UTF-8 bytes of every byte, for loops that write millions of them.
const std::array<Utf8Bytes, 256>& Utf8Table();

// Appends the UTF-8 text of Windows-1250 bytes to out.
void AppendUtf8(std::string_view cp1250, std::string& out);

// What stopped a conversion from UTF-8 into Windows-1250.
struct DecodeProblem {
  enum class Kind { kNone, kInvalidUtf8, kNotInCodePage };
  Kind kind = Kind::kNone;
  // Where the offending bytes start in the UTF-8 text, and the bytes themselves (one character,
  // or the bytes that do not form one).
  std::size_t offset = 0;
  std::string bytes;
  char32_t character = 0;  // for kNotInCodePage
};

// Appends the Windows-1250 bytes of a UTF-8 text to out, up to the first character that is not
// UTF-8 or has no byte in Windows-1250; that problem is returned (Kind::kNone when there is none).
DecodeProblem AppendCodePage1250(std::string_view utf8, std::string& out);

}  // namespace discat::cp1250
