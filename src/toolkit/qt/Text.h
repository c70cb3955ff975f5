// The edge between the catalogue's Windows-1250 bytes and Qt's Unicode strings. Every conversion
// in the program happens here.
#pragma once

#include <QLineEdit>
#include <QString>
#include <QValidator>
#include <string>
#include <string_view>

namespace discat::toolkit {

QString ToQString(std::string_view bytes);

// The Windows-1250 bytes of a text. Every text that reaches the program comes from an edit whose
// validator refuses characters outside the code page, so none is ever lost; a character that
// could not be held anyway fails with std::invalid_argument rather than turning into '?'.
std::string ToBytes(const QString& text);

// True when every character of text has a place in Windows-1250.
bool FitsCodePage(const QString& text);

// Guards what the user types or pastes into an edit: a character that Windows-1250 cannot hold
// is refused, and of a text typed or pasted beyond the typing limit (0: none) only the part that
// fits goes in. A longer text set by the program stays whole, since the program's own texts are
// never validated.
class TypingValidator : public QValidator {
 public:
  TypingValidator(QLineEdit* edit, int typing_limit);
  State validate(QString& input, int& position) const override;
  int TypingLimit() const { return typing_limit_; }
  // QLineEdit validates the program's own texts like typing; between these two calls every text
  // is accepted whole.
  void BeginProgramText() { program_text_ = true; }
  void EndProgramText() { program_text_ = false; }

 private:
  int typing_limit_;
  // The edit's text before the change being validated.
  QString text_before_;
  bool program_text_ = false;
};

}  // namespace discat::toolkit
