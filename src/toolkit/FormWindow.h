// The main window as the window logic sees it: caption, size and place on the screen, the bars
// above the grid, the status bar, the pop-up menu with its shortcuts, the box that stops long
// work, key preview, and the resize, close and destroy notifications. Every notification runs
// inside the handler guard; while a handler runs, the window's keys and menu commands do nothing.
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/HandlerGuard.h"
#include "toolkit/ProgressBox.h"

class QLabel;
class QMenu;

namespace discat::toolkit {

class ClippingColumn;

// The status bar with its one panel. Setting a text repaints the bar at once, so a text written
// in the middle of a long loop is visible before the loop ends.
class StatusBar {
 public:
  explicit StatusBar(QMainWindow* window);
  void SetText(std::string_view text);
  // A progress text that a loop writes again and again: painted at most once a frame, since the
  // eye sees no more. The last one is painted before the next text of any kind.
  void SetProgressText(std::string_view text);
  std::string Text() const;
  // Runs after each text is set (tests follow the progress texts of a long loop with it).
  void OnTextSet(std::function<void(std::string_view)> observer) {
    observer_ = std::move(observer);
  }

 private:
  void Show(std::string_view text);
  void PaintNow();

  QWidget* bar_;
  QLabel* panel_;
  std::function<void(std::string_view)> observer_;
  QElapsedTimer since_paint_;
  // The panel shows a progress text that has not been painted yet.
  bool progress_unpainted_ = false;
};

// The pop-up menu. Each item's shortcut runs its command whenever the window is active, whichever
// control has the focus (line edits included) and whether the item is shown or hidden.
class PopupMenu {
 public:
  PopupMenu(HandlerGuard& guard, QWidget* window);
  // An item of the menu, or of the last sub-menu opened with BeginSubmenu.
  void AddItem(std::string_view caption, std::string_view shortcut, std::function<void()> command,
               bool visible = true);
  void BeginSubmenu(std::string_view caption);
  void EndSubmenu();
  void AddSeparator();

  QMenu* Menu() const { return menu_; }
  bool HasShortcut(int key_combination) const;
  // Runs the command whose shortcut is the key combination; false when there is none.
  bool RunShortcut(int key_combination);
  void Popup(const QPoint& position);

 private:
  struct Command {
    int key_combination;
    std::function<void()> run;
  };

  const Command* FindCommand(int key_combination) const;

  HandlerGuard& guard_;
  QMenu* menu_;
  QMenu* current_;
  std::vector<Command> commands_;
};

class FormWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit FormWindow(HandlerGuard& guard);
  ~FormWindow() override;

  HandlerGuard& Guard() const { return guard_; }
  PopupMenu& Popup() { return popup_; }
  StatusBar& Status() { return status_; }
  ProgressBox& Progress() { return progress_; }

  void SetCaption(std::string_view caption);
  // Puts the window's top-left corner at left, top on the screen with a client area of the given
  // size, where the whole window fits into the screen's available area (without panels and
  // docks). Otherwise it is moved into that area and, where it is larger, shrunk to it, so that
  // every part of it can be reached. The frame counts as far as the platform tells it, on X11
  // only some time after the window is shown, so ShowAndBringToFront looks again, and again
  // during the window's first second.
  void PlaceAt(int left, int top, int client_width, int client_height);
  // Stacks a bar at the top of the client area, under those added before it. A bar takes the
  // client area's width and cuts off what does not fit; it never makes the window larger.
  void AddTopBar(QWidget* bar);
  // The control that fills the client area below the bars, down to no room at all.
  void SetClientControl(QWidget* control);
  // Shows the window, brings it to the front and lets it paint, without handling user input.
  void ShowAndBringToFront();
  int ClientWidth() const { return width(); }
  // Handles the events that have come in, for a handler that waits on something outside the
  // program: the window repaints and its timers run, while its keys, clicks and closing do
  // nothing, as during any handler.
  void HandlePendingEvents();

  void OnResize(std::function<void()> handler) { on_resize_ = std::move(handler); }
  // The handler may set its argument to false to keep the window open.
  void OnClose(std::function<void(bool&)> handler) { on_close_ = std::move(handler); }
  // Key preview: sees every character typed in the window before the focused control does. It runs
  // with the wait cursor only for Enter, the one key whose preview may start a search.
  void OnKeyPreview(std::function<void(int character)> handler) {
    on_key_preview_ = std::move(handler);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void KeepOnScreen();
  void LookAgainWhileTheFrameSettles();
  bool BelongsToThisWindow(QObject* object) const;
  bool HandleKeyPress(QWidget* receiver, QKeyEvent* key);

  HandlerGuard& guard_;
  const QEvent* last_key_ = nullptr;
  QWidget* last_key_receiver_ = nullptr;
  QWidget* client_;
  ClippingColumn* column_;
  StatusBar status_;
  PopupMenu popup_;
  ProgressBox progress_;
  std::function<void()> on_resize_;
  std::function<void(bool&)> on_close_;
  std::function<void(int)> on_key_preview_;
};

}  // namespace discat::toolkit
