// The controls of the window's bars, each a small class over one Qt widget. Positions and sizes
// are in pixels relative to the parent panel. Notifications run inside the handler guard.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace discat::toolkit {

class BandBar;
class ClippingColumn;
class FormWindow;
class HandlerGuard;
class AnchoringPanel;
class QtAccess;
class TypingValidator;

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

class Control {
 public:
  // The Qt widget behind the control, which only the toolkit's own files see
  // (toolkit/qt/QtAccess.h).
  struct Native;

  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  void Show();
  void Hide();
  bool Visible() const;
  void SetEnabled(bool enabled);
  bool Enabled() const;
  bool HasFocus() const;
  void SetFocus();

 protected:
  Control(HandlerGuard& guard, std::unique_ptr<Native> native);
  HandlerGuard& guard_;

 private:
  friend class QtAccess;

  std::unique_ptr<Native> native_;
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
};

// A single-line edit. Its maximum length (0: none) limits only what the user types; a text set
// by the program stays whole. Characters outside Windows-1250 cannot be typed or pasted.
class LineEdit : public Control {
 public:
  // An edit for a band of the bar.
  LineEdit(HandlerGuard& guard, BandBar& bar, int max_length, std::string_view accessible_name);
  LineEdit(HandlerGuard& guard, Panel& parent, Rect rect, int max_length,
           std::string_view accessible_name);
  std::string Text() const;
  void SetText(std::string_view text);
  int MaxLength() const;

 private:
  friend class QtAccess;

  // An edit on the given parent widget, for the other constructors and the toolkit's tests.
  LineEdit(HandlerGuard& guard, const Native& parent, int max_length,
           std::string_view accessible_name);

  TypingValidator* validator_;
};

class PushButton : public Control {
 public:
  PushButton(HandlerGuard& guard, Panel& parent, std::string_view caption, Rect rect);
  void OnClick(std::function<void()> handler);
  void Click();
};

// A flat tool bar of buttons that show their captions.
class ToolBar : public Control {
 public:
  // A tool bar for a band of the bar.
  ToolBar(HandlerGuard& guard, BandBar& bar, std::string_view accessible_name);
};

class ToolButton : public Control {
 public:
  ToolButton(HandlerGuard& guard, ToolBar& bar, std::string_view caption, int width, int height);
  void OnClick(std::function<void()> handler);
  void Click();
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
};

// A bar docked at the top of the form's client area, under the bars made before it: bands one
// under the other, each the bar's full width, the band's text on the left and its control filling
// the rest. The bar takes the height of its bands and the width of the window; what does not fit
// in a narrow window is cut off at its right edge.
class BandBar : public Control {
 public:
  BandBar(HandlerGuard& guard, FormWindow& form, std::string_view accessible_name);
  void AddBand(std::string_view text, Control& control, int minimum_height);

 private:
  ClippingColumn* bands_;
};

}  // namespace discat::toolkit
