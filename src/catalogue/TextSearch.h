// The containment test of find and the filters: a field contains a text when the upper-cased
// text occurs anywhere in the upper-cased field as a run of consecutive bytes. Upper-casing is
// that of Windows-1250 (cp1250::ToUpper), byte by byte, so lengths never change.
#pragma once

#include <string>
#include <string_view>

namespace discat {

// A search text upper-cased once, to be looked for in many fields.
class UpperCaseNeedle {
 public:
  explicit UpperCaseNeedle(std::string_view text);

  // Whether the field contains the text. An empty field contains nothing, and an empty text is
  // found nowhere.
  bool FoundIn(std::string_view field) const;

 private:
  std::string upper_text_;
};

// Whether field contains text, without preparing the text; allocates nothing.
bool Contains(std::string_view field, std::string_view text);

}  // namespace discat
