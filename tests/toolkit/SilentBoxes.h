// Message boxes that show nothing and take each question's default answer.
#pragma once

#include <string_view>

#include "toolkit/MessageBoxes.h"

namespace discat::toolkit {

class SilentBoxes : public MessageBoxes {
 public:
  void Information(std::string_view) override {}
  Answer Confirm(std::string_view, Answer answer) override { return answer; }
  void ErrorReport(std::string_view) override {}
};

}  // namespace discat::toolkit
