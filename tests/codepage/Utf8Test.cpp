/*
 * Checks the two UTF-8 conversions of the Windows-1250 code page. AppendUtf8 turns code-page bytes
 * into UTF-8, and AppendCodePage1250 turns UTF-8 back into bytes, returning a DecodeProblem that
 * names the first thing that stopped it. The tests compare the problem's kind, its byte offset in
 * the input, the offending bytes and the decoded character.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "codepage/Utf8.h"

namespace discat::cp1250 {
namespace {

TEST(Utf8Test, EveryByteComesBackFromItsUtf8) {
  std::string bytes;
  // Each of the 256 byte values appears once, in order, so every byte, the code page's undefined
  // ones included, must have a UTF-8 form that decodes back to it with kind kNone.
  for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
  std::string utf8;
  AppendUtf8(bytes, utf8);
  std::string back;
  const DecodeProblem problem = AppendCodePage1250(utf8, back);
  EXPECT_EQ(problem.kind, DecodeProblem::Kind::kNone);
  EXPECT_EQ(back, bytes);
}

TEST(Utf8Test, NamesWhatStopsTheConversion) {
  using Kind = DecodeProblem::Kind;
  struct Case {
    std::string_view utf8;
    Kind kind;
    std::size_t offset;
    std::string_view bytes;
    char32_t character;
  };
  // Offset counts input bytes before the offending sequence. Character is set only for
  // kNotInCodePage and is 0 for invalid UTF-8, where bytes holds just the part judged invalid: the
  // lone 0xC3 of "\xC3(", but all three bytes of the surrogate.
  const Case cases[] = {
      {"ab\xE4\xB8\xAD", Kind::kNotInCodePage, 2, "\xE4\xB8\xAD", 0x4E2D},  // 中
      {"\xC3\x95", Kind::kNotInCodePage, 0, "\xC3\x95", 0xD5},              // Õ
      {"x\xF0\x9F\x98\x80", Kind::kNotInCodePage, 1, "\xF0\x9F\x98\x80", 0x1F600},
      {"caf\xE9", Kind::kInvalidUtf8, 3, "\xE9", 0},                       // a Latin-1 byte
      {"\xC3(", Kind::kInvalidUtf8, 0, "\xC3", 0},                         // a lead byte alone
      {"\xC0\xAF", Kind::kInvalidUtf8, 0, "\xC0", 0},                      // never a lead byte
      {"\xE0\x80\xAF", Kind::kInvalidUtf8, 0, "\xE0\x80\xAF", 0},          // a longer form of '/'
      {"\xED\xA0\x80", Kind::kInvalidUtf8, 0, "\xED\xA0\x80", 0},          // a surrogate
      {"\xF4\x90\x80\x80", Kind::kInvalidUtf8, 0, "\xF4\x90\x80\x80", 0},  // beyond U+10FFFF
      {"ok\xE2\x82", Kind::kInvalidUtf8, 2, "\xE2\x82", 0},                // cut off at the end
      {"\x80", Kind::kInvalidUtf8, 0, "\x80", 0},                          // a continuation alone
  };
  for (const Case& c : cases) {
    std::string out;
    const DecodeProblem problem = AppendCodePage1250(c.utf8, out);
    EXPECT_EQ(problem.kind, c.kind) << c.utf8;
    EXPECT_EQ(problem.offset, c.offset) << c.utf8;
    EXPECT_EQ(problem.bytes, c.bytes) << c.utf8;
    EXPECT_EQ(problem.character, c.character) << c.utf8;
  }
}

}  // namespace
}  // namespace discat::cp1250
