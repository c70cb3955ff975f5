#include "toolkit/qt/Fonts.h"

#include <QStringList>

namespace discat::toolkit {

// The captions were laid out for "MS Sans Serif"; where it is missing, a face of about the same
// width keeps them from being clipped: Arial's metrics (Liberation Sans) or a condensed face.
QFont ProgramFont() {
  QFont font;
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                    QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                    QStringLiteral("DejaVu Sans Condensed")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

}  // namespace discat::toolkit
