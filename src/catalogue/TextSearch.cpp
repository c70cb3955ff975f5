#include "catalogue/TextSearch.h"

#include <array>

#include "catalogue/CodePage1250.h"

namespace discat {

namespace {

// cp1250::ToUpper as a table of its own, so that the scan below folds a byte without a call.
// cp1250's tables are constants, so reading them while this one is built is safe.
std::array<unsigned char, 256> MakeUpperTable() {
  std::array<unsigned char, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    table[byte] = cp1250::ToUpper(static_cast<unsigned char>(byte));
  }
  return table;
}

const std::array<unsigned char, 256> kUpper = MakeUpperTable();

unsigned char Upper(char byte) {
  return kUpper[static_cast<unsigned char>(byte)];
}

// Whether the upper-cased text equals the upper-cased bytes of the field from start on; the
// field holds at least text.size() bytes there. Upper-casing is idempotent, so an already
// upper-cased text may be passed.
bool MatchesAt(std::string_view field, std::size_t start, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (Upper(field[start + i]) != Upper(text[i])) return false;
  }
  return true;
}

// Looks for the text at every start position of the field; a position is tried in full only
// when its first byte already agrees.
bool Occurs(std::string_view field, std::string_view text) {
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
}

bool UpperCaseNeedle::FoundIn(std::string_view field) const {
  return Occurs(field, upper_text_);
}

bool Contains(std::string_view field, std::string_view text) {
  return Occurs(field, text);
}

}  // namespace discat
