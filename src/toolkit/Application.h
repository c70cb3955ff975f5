// The application as a whole: its title, which names the program's task bar button and is the
// title of the information boxes and the error report.
#pragma once

#include <string>
#include <string_view>

namespace discat::toolkit {

void SetApplicationTitle(std::string_view title);
const std::string& ApplicationTitle();

}  // namespace discat::toolkit
