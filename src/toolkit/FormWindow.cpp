#include "toolkit/FormWindow.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "toolkit/Fonts.h"
#include "toolkit/Text.h"

namespace discat::toolkit {

namespace {

int CombinationOf(const QKeyEvent* key) {
  return QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())).toCombined();
}

bool IsEnter(const QKeyEvent* key) {
  return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

}  // namespace

StatusBar::StatusBar(QMainWindow* window) : bar_(window->statusBar()), panel_(new QLabel(bar_)) {
  window->statusBar()->addWidget(panel_, 1);
}

// The eye sees no more than one new text a frame: a text that follows the last painted one
// within a frame waits for the next paint, so a loop that writes its progress ten thousand times
// does not spend its time painting.
void StatusBar::SetText(std::string_view text) {
  constexpr qint64 kFrameMilliseconds = 15;
  panel_->setText(ToQString(text));
  if (!since_repaint_.isValid() || since_repaint_.elapsed() >= kFrameMilliseconds) {
    bar_->repaint();
    since_repaint_.start();
  }
  // Screen readers hear of the new text at once, as sighted users see it.
  QAccessibleEvent changed(panel_, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&changed);
  if (observer_) observer_(text);
}

std::string StatusBar::Text() const {
  return ToBytes(panel_->text());
}

PopupMenu::PopupMenu(HandlerGuard& guard, QWidget* window)
    : guard_(guard), menu_(new QMenu(window)), current_(menu_) {}

void PopupMenu::AddItem(std::string_view caption, std::string_view shortcut,
                        std::function<void()> command, bool visible) {
  QAction* action = current_->addAction(ToQString(caption));
  action->setVisible(visible);
  QObject::connect(action, &QAction::triggered, menu_, [this, command] { guard_.Run(command); });
  if (shortcut.empty()) return;
  const QKeySequence sequence(ToQString(shortcut));
  // The menu shows the shortcut; the window itself routes the key (RunShortcut), so the action's
  // own shortcut only serves while the open menu has the focus.
  action->setShortcut(sequence);
  action->setShortcutContext(Qt::WidgetShortcut);
  commands_.push_back({sequence[0].toCombined(), std::move(command)});
}

void PopupMenu::BeginSubmenu(std::string_view caption) {
  current_ = menu_->addMenu(ToQString(caption));
}

void PopupMenu::EndSubmenu() {
  current_ = menu_;
}

void PopupMenu::AddSeparator() {
  current_->addSeparator();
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
  if (menu_->isVisible()) menu_->close();
  guard_.Run(command->run);
  return true;
}

void PopupMenu::Popup(const QPoint& position) {
  menu_->popup(position);
}

FormWindow::FormWindow(HandlerGuard& guard)
    : guard_(guard),
      client_(new QWidget(this)),
      layout_(new QVBoxLayout(client_)),
      status_(this),
      popup_(guard, this) {
  setFont(ProgramFont());
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  setCentralWidget(client_);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, colours.color(QPalette::Button));
  colours.setColor(QPalette::WindowText, colours.color(QPalette::WindowText));
  setPalette(colours);
  qApp->installEventFilter(this);
}

FormWindow::~FormWindow() {
  qApp->removeEventFilter(this);
}

void FormWindow::SetCaption(std::string_view caption) {
  setWindowTitle(ToQString(caption));
  setAccessibleName(ToQString(caption));
}

void FormWindow::AddTopBar(QWidget* bar) {
  layout_->addWidget(bar);
}

void FormWindow::SetClientControl(QWidget* control) {
  layout_->addWidget(control, 1);
}

void FormWindow::ShowAndBringToFront() {
  show();
  raise();
  activateWindow();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FormWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (on_resize_) guard_.Run(on_resize_);
}

void FormWindow::closeEvent(QCloseEvent* event) {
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

void FormWindow::contextMenuEvent(QContextMenuEvent* event) {
  popup_.Popup(event->globalPos());
}

bool FormWindow::BelongsToThisWindow(QObject* object) const {
  auto* widget = qobject_cast<QWidget*>(object);
  return widget != nullptr && widget->window() == this;
}

// The key events of the window's controls pass here first. A key that a control passes on to its
// parent comes by again for each parent; only its first receiver counts.
bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
  const bool is_key =
      event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
  if (!is_key || !BelongsToThisWindow(watched)) return false;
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

bool FormWindow::HandleKeyPress(QObject* receiver, QKeyEvent* key) {
  if (popup_.RunShortcut(CombinationOf(key))) return true;
  if (IsEnter(key)) {
    // Enter on a push button presses the button, and the window's own Enter rule stays out.
    if (auto* button = qobject_cast<QPushButton*>(receiver)) {
      button->click();
      return true;
    }
  }
  if (on_key_preview_ && !key->text().isEmpty()) {
    const int character = key->text().front().unicode();
    guard_.Run([this, character] { on_key_preview_(character); });
  }
  return false;
}

}  // namespace discat::toolkit
