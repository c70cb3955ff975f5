// The containment test of find and the filters: a field contains a text when the upper-cased
// text occurs anywhere in the upper-cased field as a run of consecutive bytes. Upper-casing is
// that of Windows-1250 (cp1250::ToUpper), byte by byte, so lengths never change.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace discat {

// A search text prepared once, to be looked for in many fields (a filter tries the same few
// texts on every record of the catalogue).
class UpperCaseNeedle {
 public:
  explicit UpperCaseNeedle(std::string_view text);

  // Whether the field contains the text. An empty field contains nothing, and an empty text is
  // found nowhere.
  bool FoundIn(std::string_view field) const;

 private:
  // Texts up to this length are searched with one bit per text byte (see FoundIn); longer ones,
  // which fit only the widest fields, position by position.
  static constexpr std::size_t kMaxBitText = 64;

  std::string upper_text_;
  // By field byte: bit i is set when the byte, upper-cased, equals byte i of the upper-cased text.
  std::array<std::uint64_t, 256> matching_positions_{};
};

// Whether field contains text, without preparing the text; allocates nothing.
bool Contains(std::string_view field, std::string_view text);

}  // namespace discat
