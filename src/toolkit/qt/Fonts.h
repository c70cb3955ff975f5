// The program's font: "MS Sans Serif", 11 pixels high, or the system's sans-serif face where
// that font is missing.
#pragma once

#include <QFont>

namespace discat::toolkit {

QFont ProgramFont();

}  // namespace discat::toolkit
