/*
 * Converts Windows-1250 bytes to and from QString through the cp1250 tables, and validates line
 * edits against the code page and a typing limit that only refuses growth.
 */
#include "toolkit/Text.h"

#include <stdexcept>

#include "codepage/CodePage1250.h"

namespace discat::toolkit {

QString ToQString(std::string_view bytes) {
  // Each byte maps to exactly one UTF-16 unit, so the string is sized once and filled in place.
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
                   [this](const QString& text) { length_before_ = text.size(); });
}

QValidator::State TypingValidator::validate(QString& input, int& /*position*/) const {
  if (!FitsCodePage(input)) return Invalid;
  if (program_text_) return Acceptable;
  // Only growth beyond the limit is refused: with limit 5 and a 7-character program text, deleting
  // down to 6 passes but typing an 8th is Invalid.
  const bool grows_past_limit =
      typing_limit_ > 0 && input.size() > typing_limit_ && input.size() > length_before_;
  return grows_past_limit ? Invalid : Acceptable;
}

}  // namespace discat::toolkit
