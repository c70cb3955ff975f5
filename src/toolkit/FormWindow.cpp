#include "toolkit/FormWindow.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

#include "toolkit/qt/ClippingColumn.h"
#include "toolkit/qt/Fonts.h"
#include "toolkit/qt/MainWindow.h"
#include "toolkit/qt/QtAccess.h"
#include "toolkit/qt/Text.h"

namespace discat::toolkit {

namespace {

int CombinationOf(const QKeyEvent* key) {
  return QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())).toCombined();
}

bool IsEnter(const QKeyEvent* key) {
  return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

bool IsMouseInput(const QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

bool IsShiftF10(const QKeyEvent* key) {
  return CombinationOf(key) == QKeyCombination(Qt::ShiftModifier, Qt::Key_F10).toCombined();
}

// What the Menu key does: the focused control gets the keyboard's context menu event at its
// cursor, and one without a menu of its own passes it on to its parents, the window last.
void SendKeyboardContextMenu(QWidget* receiver) {
  const QPoint place = receiver->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
  QContextMenuEvent event(QContextMenuEvent::Keyboard, place, receiver->mapToGlobal(place));
  QApplication::sendEvent(receiver, &event);
}

// The area for windows of the screen that shows the middle of the window, or else of the primary
// screen.
QRect AvailableAreaFor(const QRect& window) {
  QScreen* screen = QGuiApplication::screenAt(window.center());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : window;
}

// The window's rectangle cut to the area's size where it is larger, then moved into the area.
QRect FitInto(QRect window, const QRect& area) {
  window.setWidth(std::min(window.width(), area.width()));
  window.setHeight(std::min(window.height(), area.height()));
  window.moveLeft(std::clamp(window.left(), area.left(), area.right() + 1 - window.width()));
  window.moveTop(std::clamp(window.top(), area.top(), area.bottom() + 1 - window.height()));
  return window;
}

}  // namespace

struct StatusBar::Native {
  QWidget* bar;
  QLabel* panel;
  QElapsedTimer since_paint;
};

StatusBar::StatusBar(MainWindow& window) : native_(std::make_unique<Native>()) {
  native_->bar = window.statusBar();
  native_->panel = new QLabel(native_->bar);
  // However long a text, it is cut off at the bar's end rather than widening the window.
  native_->panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  window.statusBar()->addWidget(native_->panel, 1);
}

StatusBar::~StatusBar() = default;

void StatusBar::SetText(std::string_view text) {
  if (progress_unpainted_) PaintNow();
  Show(text);
  PaintNow();
}

// A loop that writes its progress ten thousand times would spend its time painting: a progress
// text that follows the last paint within a frame waits for the next paint.
void StatusBar::SetProgressText(std::string_view text) {
  constexpr qint64 kFrameMilliseconds = 15;
  Show(text);
  const QElapsedTimer& since_paint = native_->since_paint;
  if (!since_paint.isValid() || since_paint.elapsed() >= kFrameMilliseconds) {
    PaintNow();
  } else {
    progress_unpainted_ = true;
  }
}

void StatusBar::Show(std::string_view text) {
  native_->panel->setText(ToQString(text));
  // Screen readers hear of the new text at once, as sighted users see it.
  QAccessibleEvent changed(native_->panel, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&changed);
  if (observer_) observer_(text);
}

void StatusBar::PaintNow() {
  native_->bar->repaint();
  native_->since_paint.start();
  progress_unpainted_ = false;
}

std::string StatusBar::Text() const {
  return ToBytes(native_->panel->text());
}

struct PopupMenu::Native {
  QMenu* menu;
  QMenu* current;
};

PopupMenu::PopupMenu(HandlerGuard& guard, MainWindow& window)
    : guard_(guard), native_(std::make_unique<Native>()) {
  native_->menu = new QMenu(&window);
  native_->current = native_->menu;
}

PopupMenu::~PopupMenu() = default;

QMenu* QtAccess::Menu(const PopupMenu& menu) {
  return menu.native_->menu;
}

void PopupMenu::AddItem(std::string_view caption, std::string_view shortcut,
                        std::function<void()> command, bool visible) {
  QAction* action = native_->current->addAction(ToQString(caption));
  action->setVisible(visible);
  QObject::connect(action, &QAction::triggered, native_->menu, [this, command] {
    if (!guard_.Running()) guard_.Run(command);
  });
  if (shortcut.empty()) return;
  const QKeySequence sequence(ToQString(shortcut));
  // The menu shows the shortcut; the window itself routes the key (RunShortcut), so the action's
  // own shortcut only serves while the open menu has the focus.
  action->setShortcut(sequence);
  action->setShortcutContext(Qt::WidgetShortcut);
  commands_.push_back({sequence[0].toCombined(), std::move(command)});
}

void PopupMenu::BeginSubmenu(std::string_view caption) {
  native_->current = native_->menu->addMenu(ToQString(caption));
}

void PopupMenu::EndSubmenu() {
  native_->current = native_->menu;
}

void PopupMenu::AddSeparator() {
  native_->current->addSeparator();
}

const PopupMenu::Command* PopupMenu::FindCommand(int key_combination) const {
  for (const Command& command : commands_) {
    if (command.key_combination == key_combination) return &command;
  }
  return nullptr;
}

bool PopupMenu::HasShortcut(int key_combination) const {
  return FindCommand(key_combination) != nullptr;
}

bool PopupMenu::RunShortcut(int key_combination) {
  const Command* command = FindCommand(key_combination);
  if (command == nullptr) return false;
  if (native_->menu->isVisible()) native_->menu->close();
  guard_.Run(command->run);
  return true;
}

void PopupMenu::PopupAt(int screen_x, int screen_y) {
  if (guard_.Running()) return;
  native_->menu->popup(QPoint(screen_x, screen_y));
}

FormWindow::FormWindow(HandlerGuard& guard) : window_(std::make_unique<MainWindow>(guard)) {}

FormWindow::~FormWindow() = default;

HandlerGuard& FormWindow::Guard() const {
  return window_->Guard();
}
PopupMenu& FormWindow::Popup() {
  return window_->Popup();
}
StatusBar& FormWindow::Status() {
  return window_->Status();
}
ProgressBox& FormWindow::Progress() {
  return window_->Progress();
}
void FormWindow::SetCaption(std::string_view caption) {
  window_->SetCaption(caption);
}
void FormWindow::PlaceAt(int left, int top, int client_width, int client_height) {
  window_->PlaceAt(left, top, client_width, client_height);
}
void FormWindow::ShowAndBringToFront() {
  window_->ShowAndBringToFront();
}
int FormWindow::ClientWidth() const {
  return window_->ClientWidth();
}
void FormWindow::HandlePendingEvents() {
  window_->HandlePendingEvents();
}
void FormWindow::OnResize(std::function<void()> handler) {
  window_->OnResize(std::move(handler));
}
void FormWindow::OnClose(std::function<void(bool&)> handler) {
  window_->OnClose(std::move(handler));
}
void FormWindow::OnKeyPreview(std::function<void(int character)> handler) {
  window_->OnKeyPreview(std::move(handler));
}

MainWindow::MainWindow(HandlerGuard& guard)
    : guard_(guard),
      client_(new QWidget(this)),
      column_(new ClippingColumn(client_)),
      status_(*this),
      popup_(guard, *this),
      progress_(QtAccess::ProgressBoxOver(this)) {
  setFont(ProgramFont());
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  setCentralWidget(client_);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, colours.color(QPalette::Button));
  colours.setColor(QPalette::WindowText, colours.color(QPalette::WindowText));
  setPalette(colours);
  qApp->installEventFilter(this);
}

MainWindow::~MainWindow() {
  qApp->removeEventFilter(this);
}

void MainWindow::SetCaption(std::string_view caption) {
  setWindowTitle(ToQString(caption));
  setAccessibleName(ToQString(caption));
}

void MainWindow::PlaceAt(int left, int top, int client_width, int client_height) {
  move(left, top);
  resize(client_width, client_height);
  KeepOnScreen();
}

void MainWindow::KeepOnScreen() {
  const QRect outside = frameGeometry();
  const QRect fitted = FitInto(outside, AvailableAreaFor(outside));
  if (fitted == outside) return;
  move(fitted.topLeft());
  resize(fitted.size() - (outside.size() - size()));
}

void MainWindow::AddTopBar(QWidget* bar) {
  column_->AddTop(bar);
}

void MainWindow::SetClientControl(QWidget* control) {
  column_->SetFill(control);
}

void MainWindow::ShowAndBringToFront() {
  show();
  raise();
  activateWindow();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  KeepOnScreen();
  LookAgainWhileTheFrameSettles();
}

// A window manager on X11 frames the window some time after it is shown, and tells the frame's
// size later still; until then the window seems to fit. It looks again during its first second.
void MainWindow::LookAgainWhileTheFrameSettles() {
  constexpr int kLooks = 10;
  constexpr int kIntervalMs = 100;
  auto* timer = new QTimer(this);
  timer->setInterval(kIntervalMs);
  QObject::connect(timer, &QTimer::timeout, this, [this, timer, looks = 0]() mutable {
    KeepOnScreen();
    if (++looks < kLooks) return;
    timer->stop();
    timer->deleteLater();
  });
  timer->start();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (on_resize_) guard_.Run(on_resize_);
}

void MainWindow::HandlePendingEvents() {
  QCoreApplication::processEvents();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A close that comes while a handler runs (the closing itself, waiting for another copy's save)
  // would start a second closing on the catalogue the first one is saving.
  if (guard_.Running()) {
    event->ignore();
    return;
  }
  bool can_close = true;
  const bool handled = guard_.Run([this, &can_close] {
    if (on_close_) on_close_(can_close);
  });
  if (handled && can_close) {
    event->accept();
  } else {
    event->ignore();
  }
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
  const QPoint place = event->globalPos();
  popup_.PopupAt(place.x(), place.y());
}

bool MainWindow::BelongsToThisWindow(QObject* object) const {
  auto* widget = qobject_cast<QWidget*>(object);
  return widget != nullptr && widget->window() == this;
}

// The key events of the window's controls pass here first. A key that a control passes on to its
// parent comes by again for each parent; only its first receiver counts.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  const bool is_key =
      event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
  if ((!is_key && !IsMouseInput(event)) || !BelongsToThisWindow(watched)) return false;
  if (guard_.Running()) {
    // A key or a click for this window while a handler runs can only come past the box the
    // handler waits on, or while it waits for another copy; it must not start a second command
    // on the catalogue the first one is working on.
    event->accept();
    return true;
  }
  if (!is_key) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  auto* receiver = static_cast<QWidget*>(watched);
  if (key == last_key_ && last_key_receiver_ != nullptr && receiver != last_key_receiver_ &&
      receiver->isAncestorOf(last_key_receiver_)) {
    return false;
  }
  last_key_ = key;
  last_key_receiver_ = receiver;
  if (event->type() == QEvent::ShortcutOverride) {
    // Claiming the key keeps an edit's own bindings (Ctrl+A, Ctrl+E, ...) from swallowing the
    // program's shortcuts: the key then arrives as a key press, handled below.
    if (!popup_.HasShortcut(CombinationOf(key))) return false;
    key->accept();
    return true;
  }
  return HandleKeyPress(receiver, key);
}

bool MainWindow::HandleKeyPress(QWidget* receiver, QKeyEvent* key) {
  if (popup_.RunShortcut(CombinationOf(key))) return true;
  // Shift+F10 stands in for the Menu key on keyboards without one.
  if (IsShiftF10(key)) {
    SendKeyboardContextMenu(receiver);
    return true;
  }
  if (IsEnter(key)) {
    // Enter on a push button presses the button, and the window's own Enter rule stays out.
    if (auto* button = qobject_cast<QPushButton*>(receiver)) {
      button->click();
      return true;
    }
  }
  if (on_key_preview_ && !key->text().isEmpty()) {
    // Of the characters, only Enter starts work (a search); the pointer turning into the wait
    // cursor and back at every other keystroke would only flicker over the window.
    const int character = key->text().front().unicode();
    guard_.Run([this, character] { on_key_preview_(character); },
               IsEnter(key) ? HandlerPointer::kWait : HandlerPointer::kUnchanged);
  }
  return false;
}

}  // namespace discat::toolkit
