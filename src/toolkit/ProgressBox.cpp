#include "toolkit/ProgressBox.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <system_error>

#include "toolkit/Application.h"
#include "toolkit/Messages.h"
#include "toolkit/Pointer.h"
#include "toolkit/Text.h"

namespace discat::toolkit {

namespace {

bool HasEnded(const std::future<void>& done) {
  return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

void ProgressBox::Run(std::string_view text, const Work& work) {
  std::atomic<bool> cancelled{false};
  std::future<void> done;
  try {
    done = std::async(std::launch::async, [&work, &cancelled] { work(cancelled); });
  } catch (const std::system_error&) {
    // No thread to be had (the address space or the process's threads are used up).
    work(cancelled);
    return;
  }
  if (done.wait_for(delay_) != std::future_status::ready) {
    try {
      ShowUntilDone(text, done, cancelled);
    } catch (...) {
      // The box failed (out of memory): the work is stopped rather than left running unseen.
      cancelled = true;
      done.wait();
      throw;
    }
  }
  done.get();
}

void ProgressBox::ShowUntilDone(std::string_view text, const std::future<void>& done,
                                std::atomic<bool>& cancelled) {
  QMessageBox box(QMessageBox::NoIcon, ToQString(ApplicationTitle()), ToQString(text),
                  QMessageBox::NoButton, owner_);
  QPushButton* cancel = box.addButton(ToQString(messages::kCancel), QMessageBox::RejectRole);
  box.setEscapeButton(cancel);
  box.setAccessibleName(ToQString(ApplicationTitle()));
  box.setAccessibleDescription(ToQString(text));

  QTimer look;
  QObject::connect(&look, &QTimer::timeout, &box, [&box, &done] {
    if (HasEnded(done)) box.done(QDialog::Accepted);
  });
  look.start(kLookInterval);
  if (on_shown_) QTimer::singleShot(0, &box, [this, &box] { on_shown_(box); });

  const PointerOverride busy(PointerShape::kBusy);
  box.exec();
  // Cancel, Esc, and an end of the program's event loops (a termination signal) all leave the box
  // before the work is done; none of them may leave it running unseen for minutes.
  if (!HasEnded(done)) cancelled = true;
  // The keys go back to the window, also where no window manager hands them back.
  if (owner_ != nullptr && owner_->isVisible()) owner_->activateWindow();
}

}  // namespace discat::toolkit
