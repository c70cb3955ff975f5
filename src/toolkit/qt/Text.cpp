#include "toolkit/qt/Text.h"

#include <algorithm>
#include <stdexcept>

#include "codepage/CodePage1250.h"

namespace discat::toolkit {

QString ToQString(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char byte : bytes) {
    *out++ = QChar(cp1250::ToUnicode(static_cast<unsigned char>(byte)));
  }
  return text;
}

std::string ToBytes(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (const char32_t character : text.toUcs4()) {
    const auto byte = cp1250::FromUnicode(character);
    if (!byte) throw std::invalid_argument("A character outside the Windows-1250 code page");
    bytes.push_back(static_cast<char>(*byte));
  }
  return bytes;
}

bool FitsCodePage(const QString& text) {
  for (const char32_t character : text.toUcs4()) {
    if (!cp1250::FromUnicode(character)) return false;
  }
  return true;
}

TypingValidator::TypingValidator(QLineEdit* edit, int typing_limit)
    : QValidator(edit), typing_limit_(typing_limit) {
  QObject::connect(edit, &QLineEdit::textChanged, this,
                   [this](const QString& text) { text_before_ = text; });
}

// The user may make the text as long as the typing limit, or as long as the longer text that the
// program put there, and no longer. What was just typed or pasted ends at the cursor: the part of
// it that does not fit is dropped, as the platform's own edits with a maximum length do.
QValidator::State TypingValidator::validate(QString& input, int& position) const {
  if (!FitsCodePage(input)) return Invalid;
  if (program_text_ || typing_limit_ <= 0) return Acceptable;
  const qsizetype room = std::max<qsizetype>(typing_limit_, text_before_.size());
  const qsizetype excess = input.size() - room;
  if (excess <= 0) return Acceptable;
  if (excess > position) return Invalid;
  input.remove(position - excess, excess);
  position -= static_cast<int>(excess);
  // Nothing of what was typed or pasted fits: the change is refused, as a key typed in a full
  // field is.
  return input == text_before_ ? Invalid : Acceptable;
}

}  // namespace discat::toolkit
