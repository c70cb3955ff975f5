/*
 * Shows the real modal boxes with QMessageBox, parented to the active window so that each opens
 * over the window in use. Information and ErrorReport share one OK-button helper and differ only
 * in their icon, while Confirm builds its own Yes and No buttons. Every box shows the normal arrow
 * only while it waits for its answer.
 */
#include "toolkit/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "toolkit/Application.h"
#include "toolkit/Messages.h"
#include "toolkit/Pointer.h"
#include "toolkit/qt/Text.h"

namespace discat::toolkit {

namespace {

void ShowSingleButtonBox(QMessageBox::Icon icon, std::string_view text) {
  QMessageBox box(icon, ToQString(ApplicationTitle()), ToQString(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setAccessibleName(ToQString(ApplicationTitle()));
  box.setAccessibleDescription(ToQString(text));
  // The override lasts until the function returns, so the shape shown before it (such as a
  // handler's wait cursor) comes back once the box closes.
  const PointerOverride normal(PointerShape::kNormal);
  box.exec();
}

}  // namespace

void QtMessageBoxes::Information(std::string_view text) {
  ShowSingleButtonBox(QMessageBox::Information, text);
}

void QtMessageBoxes::ErrorReport(std::string_view text) {
  ShowSingleButtonBox(QMessageBox::Critical, text);
}

Answer QtMessageBoxes::Confirm(std::string_view text, Answer default_answer) {
  QMessageBox box(QMessageBox::Question, ToQString(messages::kConfirmTitle), ToQString(text),
                  QMessageBox::NoButton, QApplication::activeWindow());
  QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
  box.setDefaultButton(default_answer == Answer::kYes ? yes : no);
  box.setEscapeButton(no);
  box.setAccessibleName(ToQString(messages::kConfirmTitle));
  box.setAccessibleDescription(ToQString(text));
  const PointerOverride normal(PointerShape::kNormal);
  box.exec();
  // Anything but a click on Yes counts as No, including Esc.
  return box.clickedButton() == yes ? Answer::kYes : Answer::kNo;
}

}  // namespace discat::toolkit
