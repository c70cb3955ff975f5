// The main window as the window logic sees it: caption, size and place on the screen, the bars
// above the grid, the status bar, the pop-up menu with its shortcuts, the box that stops long
// work, key preview, and the resize, close and destroy notifications. Every notification runs
// inside the handler guard; while a handler runs, the window's keys and menu commands do nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/HandlerGuard.h"
#include "toolkit/ProgressBox.h"

namespace discat::toolkit {

class MainWindow;
class QtAccess;

// The status bar with its one panel. Setting a text repaints the bar at once, so a text written
// in the middle of a long loop is visible before the loop ends.
class StatusBar {
 public:
  explicit StatusBar(MainWindow& window);
  ~StatusBar();
  StatusBar(const StatusBar&) = delete;
  StatusBar& operator=(const StatusBar&) = delete;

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
  // The bar's widgets and the time of its last paint.
  struct Native;

  void Show(std::string_view text);
  void PaintNow();

  std::unique_ptr<Native> native_;
  std::function<void(std::string_view)> observer_;
  // The panel shows a progress text that has not been painted yet.
  bool progress_unpainted_ = false;
};

// The pop-up menu. Each item's shortcut runs its command whenever the window is active, whichever
// control has the focus (line edits included) and whether the item is shown or hidden.
class PopupMenu {
 public:
  PopupMenu(HandlerGuard& guard, MainWindow& window);
  ~PopupMenu();
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;

  // An item of the menu, or of the last sub-menu opened with BeginSubmenu.
  void AddItem(std::string_view caption, std::string_view shortcut, std::function<void()> command,
               bool visible = true);
  void BeginSubmenu(std::string_view caption);
  void EndSubmenu();
  void AddSeparator();

  bool HasShortcut(int key_combination) const;
  // Runs the command whose shortcut is the key combination; false when there is none.
  bool RunShortcut(int key_combination);
  // Opens the menu at a point of the screen, unless a handler runs.
  void PopupAt(int screen_x, int screen_y);

 private:
  friend class QtAccess;

  // The menu and the sub-menu that items go into.
  struct Native;
  struct Command {
    int key_combination;
    std::function<void()> run;
  };

  const Command* FindCommand(int key_combination) const;

  HandlerGuard& guard_;
  std::unique_ptr<Native> native_;
  std::vector<Command> commands_;
};

class FormWindow {
 public:
  explicit FormWindow(HandlerGuard& guard);
  ~FormWindow();
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  HandlerGuard& Guard() const;
  PopupMenu& Popup();
  StatusBar& Status();
  ProgressBox& Progress();

  void SetCaption(std::string_view caption);
  // Puts the window's top-left corner at left, top on the screen with a client area of the given
  // size, where the whole window fits into the screen's available area (without panels and
  // docks). Otherwise it is moved into that area and, where it is larger, shrunk to it, so that
  // every part of it can be reached. The frame counts as far as the platform tells it, on X11
  // only some time after the window is shown, so ShowAndBringToFront looks again, and again
  // during the window's first second.
  void PlaceAt(int left, int top, int client_width, int client_height);
  // Shows the window, brings it to the front and lets it paint, without handling user input.
  void ShowAndBringToFront();
  int ClientWidth() const;
  // Handles the events that have come in, for a handler that waits on something outside the
  // program: the window repaints and its timers run, while its keys, clicks and closing do
  // nothing, as during any handler.
  void HandlePendingEvents();

  void OnResize(std::function<void()> handler);
  // The handler may set its argument to false to keep the window open.
  void OnClose(std::function<void(bool&)> handler);
  // Key preview: sees every character typed in the window before the focused control does. It runs
  // with the wait cursor only for Enter, the one key whose preview may start a search.
  void OnKeyPreview(std::function<void(int character)> handler);

 private:
  friend class QtAccess;

  std::unique_ptr<MainWindow> window_;
};

}  // namespace discat::toolkit
