#include "catalogue/TextSearch.h"

#include <vector>

#include "codepage/CodePage1250.h"

namespace discat {

namespace {

const std::array<unsigned char, 256>& kUpper = cp1250::UpperTable();

unsigned char Upper(char byte) {
  return kUpper[static_cast<unsigned char>(byte)];
}

// The bytes that upper-case to a byte of an upper-cased text: the byte itself and, for a capital
// letter, its small letter.
const std::vector<unsigned char>& BytesWithCapital(char capital) {
  static const std::array<std::vector<unsigned char>, 256> bytes_by_capital = [] {
    std::array<std::vector<unsigned char>, 256> table;
    for (int byte = 0; byte < 256; ++byte) {
      table[kUpper[byte]].push_back(static_cast<unsigned char>(byte));
    }
    return table;
  }();
  return bytes_by_capital[static_cast<unsigned char>(capital)];
}

// Whether the upper-cased text equals the upper-cased bytes of the field from start on; the
// field holds at least text.size() bytes there.
bool MatchesAt(std::string_view field, std::size_t start, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (Upper(field[start + i]) != Upper(text[i])) return false;
  }
  return true;
}

// Tries the text at every start position of the field; a position is tried in full only when
// its first byte already agrees.
bool OccursAtSomePosition(std::string_view field, std::string_view text) {
  if (field.empty() || text.empty() || text.size() > field.size()) return false;
  const unsigned char first = Upper(text.front());
  const std::size_t last_start = field.size() - text.size();
  for (std::size_t start = 0; start <= last_start; ++start) {
    if (Upper(field[start]) == first && MatchesAt(field, start, text)) return true;
  }
  return false;
}

}  // namespace

UpperCaseNeedle::UpperCaseNeedle(std::string_view text) : upper_text_(text) {
  for (char& byte : upper_text_) byte = static_cast<char>(Upper(byte));
  if (upper_text_.size() > kMaxBitText) return;
  for (std::size_t i = 0; i < upper_text_.size(); ++i) {
    for (const unsigned char byte : BytesWithCapital(upper_text_[i])) {
      matching_positions_[byte] |= std::uint64_t{1} << i;
    }
  }
}

// Reads the field once, keeping in bit i of `matched` whether the bytes read last equal the
// text's first i + 1 bytes (the shift-and method): each byte extends the matches of the byte
// before it and may start a new one, and the byte must agree at each extended position. This
// has no branch that depends on the text, which keeps it fast on varied catalogue comments.
bool UpperCaseNeedle::FoundIn(std::string_view field) const {
  const std::size_t length = upper_text_.size();
  if (field.empty() || length == 0 || length > field.size()) return false;
  if (length > kMaxBitText) return OccursAtSomePosition(field, upper_text_);
  const std::uint64_t whole_text = std::uint64_t{1} << (length - 1);
  std::uint64_t matched = 0;
  for (char byte : field) {
    matched = ((matched << 1) | 1) & matching_positions_[static_cast<unsigned char>(byte)];
    if ((matched & whole_text) != 0) return true;
  }
  return false;
}

bool Contains(std::string_view field, std::string_view text) {
  return OccursAtSomePosition(field, text);
}

}  // namespace discat
