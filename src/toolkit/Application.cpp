/*
 * Keeps the application title in a function-local static and also gives it to Qt as the
 * application name. Readers get it back by reference.
 */
#include "toolkit/Application.h"

#include <QCoreApplication>

#include "toolkit/qt/Text.h"

namespace discat::toolkit {

namespace {

std::string& Title() {
  static std::string title;
  return title;
}

}  // namespace

void SetApplicationTitle(std::string_view title) {
  Title() = std::string(title);
  QCoreApplication::setApplicationName(ToQString(title));
}

const std::string& ApplicationTitle() {
  return Title();
}

}  // namespace discat::toolkit
