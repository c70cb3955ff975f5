// The Qt main window behind a FormWindow: it lays out the bars and the grid, owns the status bar,
// the pop-up menu and the box that stops long work, and turns Qt's events into the form's
// notifications.
#pragma once

#include <QMainWindow>
#include <functional>
#include <string_view>

#include "toolkit/FormWindow.h"
#include "toolkit/HandlerGuard.h"
#include "toolkit/ProgressBox.h"

namespace discat::toolkit {

class ClippingColumn;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(HandlerGuard& guard);
  ~MainWindow() override;

  HandlerGuard& Guard() const { return guard_; }
  PopupMenu& Popup() { return popup_; }
  StatusBar& Status() { return status_; }
  ProgressBox& Progress() { return progress_; }

  void SetCaption(std::string_view caption);
  // See FormWindow::PlaceAt.
  void PlaceAt(int left, int top, int client_width, int client_height);
  // Stacks a bar at the top of the client area, under those added before it. A bar takes the
  // client area's width and cuts off what does not fit; it never makes the window larger.
  void AddTopBar(QWidget* bar);
  // The control that fills the client area below the bars, down to no room at all.
  void SetClientControl(QWidget* control);
  void ShowAndBringToFront();
  int ClientWidth() const { return width(); }
  void HandlePendingEvents();

  void OnResize(std::function<void()> handler) { on_resize_ = std::move(handler); }
  void OnClose(std::function<void(bool&)> handler) { on_close_ = std::move(handler); }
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
