// The program's modal message boxes, behind one small interface so that tests can answer them.
// While a box waits for the answer, the pointer is the normal arrow, whatever runs behind it.
#pragma once

#include <string>
#include <string_view>

namespace discat::toolkit {

enum class Answer { kYes, kNo };

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;

  // A text with one OK button, titled with the application title.
  virtual void Information(std::string_view text) = 0;
  // A question titled "Confirm" with a question-mark icon and the buttons "&Yes" and "&No";
  // default_answer is the default button, and Esc answers "&No".
  virtual Answer Confirm(std::string_view text, Answer default_answer) = 0;
  // The error report: the text, the application title, an error icon and one OK button.
  virtual void ErrorReport(std::string_view text) = 0;
};

// The real boxes, QMessageBox over the active window.
class QtMessageBoxes : public MessageBoxes {
 public:
  void Information(std::string_view text) override;
  Answer Confirm(std::string_view text, Answer default_answer) override;
  void ErrorReport(std::string_view text) override;
};

}  // namespace discat::toolkit
