/*
 * The program's font, 11 pixels high, with a sans-serif style hint.
 */
#include "toolkit/Fonts.h"

namespace discat::toolkit {

QFont ProgramFont() {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

}  // namespace discat::toolkit
