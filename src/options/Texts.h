// Building the one-line texts of the command-line programs.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace discat::options {

// The parts one after another. (Built by appending: GCC 12 warns falsely of overlapping copies
// in "literal" + std::string at -O3.)
inline std::string Join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text += part;
  return text;
}

// The text in single quotes, as GNU programs name an argument.
inline std::string Quoted(std::string_view text) {
  return Join({"'", text, "'"});
}

}  // namespace discat::options
