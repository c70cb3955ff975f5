#include "toolkit/ProgressBox.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <system_error>

#include "toolkit/Application.h"
#include "toolkit/Messages.h"
#include "toolkit/Pointer.h"
#include "toolkit/qt/QtAccess.h"
#include "toolkit/qt/Text.h"

namespace discat::toolkit {

namespace {

bool HasEnded(const std::future<void>& done) {
  return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

struct ProgressBox::Native {
  QWidget* owner;
  std::function<void(QMessageBox&)> on_shown;
};

ProgressBox::ProgressBox(std::unique_ptr<Native> native) : native_(std::move(native)) {}

ProgressBox::~ProgressBox() = default;

ProgressBox QtAccess::ProgressBoxOver(QWidget* owner) {
  return ProgressBox(std::make_unique<ProgressBox::Native>(ProgressBox::Native{owner, {}}));
}

void QtAccess::OnShown(ProgressBox& box, std::function<void(QMessageBox&)> observer) {
  box.native_->on_shown = std::move(observer);
}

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
                  QMessageBox::NoButton, native_->owner);
  QPushButton* cancel = box.addButton(ToQString(messages::kCancel), QMessageBox::RejectRole);
  box.setEscapeButton(cancel);
  box.setAccessibleName(ToQString(ApplicationTitle()));
  box.setAccessibleDescription(ToQString(text));

  QTimer look;
  QObject::connect(&look, &QTimer::timeout, &box, [&box, &done] {
    if (HasEnded(done)) box.done(QDialog::Accepted);
  });
  look.start(kLookInterval);
  if (native_->on_shown) QTimer::singleShot(0, &box, [this, &box] { native_->on_shown(box); });

  const PointerOverride busy(PointerShape::kBusy);
  box.exec();
  // Cancel, Esc, and an end of the program's event loops (a termination signal) all leave the box
  // before the work is done; none of them may leave it running unseen for minutes.
  if (!HasEnded(done)) cancelled = true;
  // The keys go back to the window, also where no window manager hands them back.
  QWidget* owner = native_->owner;
  if (owner != nullptr && owner->isVisible()) owner->activateWindow();
}

}  // namespace discat::toolkit
