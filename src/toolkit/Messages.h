// The toolkit's own texts: the failure of a grid index, the title of a confirmation, the button
// that stops long work, the texts of
// failures that carry none, and the rule by which the error report ends a message.
#pragma once

#include <string>
#include <string_view>

namespace discat::toolkit::messages {

inline constexpr std::string_view kGridIndexOutOfRange = "Grid index out of range";
inline constexpr std::string_view kConfirmTitle = "Confirm";
// The button that stops long work.
inline constexpr std::string_view kCancel = "Cancel";
inline constexpr std::string_view kOutOfMemory = "Out of memory";
inline constexpr std::string_view kUnknownFailure = "Unknown failure";

// The text of the error report: a "." is appended when the message's last character has a code
// above that of ".", so "File not found" ends in "." and "Enter text!" stays as it is.
std::string ErrorReportText(std::string_view message);

}  // namespace discat::toolkit::messages
