// The controls of the window's bars, each a small class over one Qt widget. Positions and sizes
// are in pixels relative to the parent panel. Notifications run inside the handler guard.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class QWidget;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QToolBar;
class QButtonGroup;
class QGroupBox;
class QFrame;

namespace discat::toolkit {

class BandBar;
class ClippingColumn;
class FormWindow;
class HandlerGuard;
class AnchoringPanel;
class TypingValidator;

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

class Control {
 public:
  virtual ~Control() = default;
  void Show();
  void Hide();
  bool Visible() const;
  void SetEnabled(bool enabled);
  bool Enabled() const;
  bool HasFocus() const;
  void SetFocus();
  QWidget* Widget() const { return widget_; }

 protected:
  Control(HandlerGuard& guard, QWidget* widget) : guard_(guard), widget_(widget) {}
  HandlerGuard& guard_;
  QWidget* widget_;
};

enum class BevelStyle { kNone, kLowered, kLoweredOuter };

// A panel that holds controls at fixed positions. A control may be kept at a fixed distance from
// the panel's right and bottom edges, or aligned to its right edge at the panel's full height.
class Panel : public Control {
 public:
  // A panel for a band of the bar: it keeps its size as its least width and height.
  Panel(HandlerGuard& guard, BandBar& bar, Rect rect, BevelStyle bevel);
  // A panel inside another one.
  Panel(HandlerGuard& guard, Panel& parent, Rect rect, BevelStyle bevel);
  void AnchorRightBottom(Control& control);
  void AlignRight(Control& control);
  QWidget* Inner() const { return widget_; }
  void SetMinimumHeight(int height);

 private:
  void SetBevel(BevelStyle bevel);

  AnchoringPanel* panel_;
};

class Label : public Control {
 public:
  Label(HandlerGuard& guard, Panel& parent, std::string_view caption, int left, int top);
};

// A flat line, horizontal (length is its width) or vertical (length is its height).
class Line : public Control {
 public:
  enum class Direction { kHorizontal, kVertical };
  Line(HandlerGuard& guard, Panel& parent, Direction direction, int left, int top, int length);
};

class CheckBox : public Control {
 public:
  CheckBox(HandlerGuard& guard, Panel& parent, std::string_view caption, Rect rect);
  bool Checked() const;
  void SetChecked(bool checked);
  // Runs each time the box changes state, by mouse, keyboard or program.
  void OnChange(std::function<void()> handler);

 private:
  QCheckBox* box_;
};

// A single-line edit. Its maximum length (0: none) limits only what the user types; a text set
// by the program stays whole. Characters outside Windows-1250 cannot be typed or pasted.
class LineEdit : public Control {
 public:
  LineEdit(HandlerGuard& guard, QWidget* parent, int max_length, std::string_view accessible_name);
  // An edit for a band of the bar.
  LineEdit(HandlerGuard& guard, BandBar& bar, int max_length, std::string_view accessible_name);
  LineEdit(HandlerGuard& guard, Panel& parent, Rect rect, int max_length,
           std::string_view accessible_name);
  std::string Text() const;
  void SetText(std::string_view text);
  int MaxLength() const;

 private:
  QLineEdit* edit_;
  TypingValidator* validator_;
};

class PushButton : public Control {
 public:
  PushButton(HandlerGuard& guard, Panel& parent, std::string_view caption, Rect rect);
  void OnClick(std::function<void()> handler);
  void Click();

 private:
  QPushButton* button_;
};

// A flat tool bar of buttons that show their captions.
class ToolBar : public Control {
 public:
  // A tool bar for a band of the bar.
  ToolBar(HandlerGuard& guard, BandBar& bar, std::string_view accessible_name);
  QToolBar* Bar() const { return bar_; }

 private:
  QToolBar* bar_;
};

class ToolButton : public Control {
 public:
  ToolButton(HandlerGuard& guard, ToolBar& bar, std::string_view caption, int width, int height);
  void OnClick(std::function<void()> handler);
  void Click();

 private:
  QToolButton* button_;
};

// A divider between tool buttons.
class ToolDivider : public Control {
 public:
  ToolDivider(HandlerGuard& guard, ToolBar& bar, int width);
};

class RadioGroup : public Control {
 public:
  RadioGroup(HandlerGuard& guard, Panel& parent, std::string_view caption, Rect rect,
             std::initializer_list<std::string_view> items);
  int ItemIndex() const;
  void SetItemIndex(int index);

 private:
  QButtonGroup* buttons_;
};

// A bar docked at the top of the form's client area, under the bars made before it: bands one
// under the other, each the bar's full width, the band's text on the left and its control filling
// the rest. The bar takes the height of its bands and the width of the window; what does not fit
// in a narrow window is cut off at its right edge.
class BandBar : public Control {
 public:
  BandBar(HandlerGuard& guard, FormWindow& form, std::string_view accessible_name);
  void AddBand(std::string_view text, Control& control, int minimum_height);
  QWidget* Inner() const { return widget_; }

 private:
  ClippingColumn* bands_;
};

}  // namespace discat::toolkit
