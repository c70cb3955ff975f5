/*
 * Wraps single Qt widgets as the toolkit's controls. Each constructor creates its widget as a
 * child of the parent panel, bar or tool bar, places it, and sets its accessible name from the
 * caption. It then hands the widget to Control, which keeps the Native holder and forwards the
 * show, enable and focus calls. Typed access goes through As, which casts WidgetOf back to the
 * class the constructor made. Notifications are Qt signal connections whose lambdas run the
 * handler through the shared HandlerGuard.
 */
#include "toolkit/Controls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "toolkit/HandlerGuard.h"
#include "toolkit/qt/ClippingColumn.h"
#include "toolkit/qt/QtAccess.h"
#include "toolkit/qt/Text.h"

namespace discat::toolkit {

// The frame behind every Panel. It moves its anchored and right-aligned children on each resize,
// while all other children keep their fixed positions.
class AnchoringPanel : public QFrame {
 public:
  using QFrame::QFrame;

  // Records the child's current distances from the right and bottom edges, so the child must
  // already be placed, and the panel sized, when this is called. QRect::right() is left + width -
  // 1, so a 200-pixel panel with a 40-pixel child at x 150 gives right 189 and a margin of 11.
  void AnchorRightBottom(QWidget* child) {
    anchored_.push_back(
        {child, width() - child->geometry().right(), height() - child->geometry().bottom()});
  }
  void AlignRight(QWidget* child) {
    right_aligned_.push_back(child);
    PlaceRightAligned(child);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QFrame::resizeEvent(event);
    for (const Anchor& anchor : anchored_) {
      const QRect place = anchor.child->geometry();
      // The + 1 undoes the - 1 of right() and bottom(). After that panel grows to 300, x = 300 -
      // 11 - 40 + 1 = 250, whose right() of 289 leaves the same margin of 11. The child's size is
      // not changed.
      anchor.child->move(width() - anchor.right_margin - place.width() + 1,
                         height() - anchor.bottom_margin - place.height() + 1);
    }
    for (QWidget* child : right_aligned_) PlaceRightAligned(child);
  }

 private:
  struct Anchor {
    QWidget* child;
    int right_margin;
    int bottom_margin;
  };

  // Puts the child flush with the right edge at the panel's full height, keeping the width it
  // already had.
  void PlaceRightAligned(QWidget* child) {
    child->setGeometry(width() - child->width(), 0, child->width(), height());
  }

  std::vector<Anchor> anchored_;
  std::vector<QWidget*> right_aligned_;
};

namespace {

// Wraps a freshly made widget for Control's constructor, which keeps the holder for the control's
// lifetime.
std::unique_ptr<Control::Native> Hold(QWidget* widget) {
  return std::make_unique<Control::Native>(Control::Native{widget});
}

// The widget behind the control, as the class it was made as.
template <typename Widget>
Widget* As(const Control& control) {
  // This is an unchecked static_cast, so the type must match the widget the control's constructor
  // created, such as QLineEdit for a LineEdit.
  return static_cast<Widget*>(WidgetOf(control));
}

void Place(QWidget* widget, Rect rect) {
  widget->setGeometry(rect.left, rect.top, rect.width, rect.height);
}

QString Caption(std::string_view caption) {
  return ToQString(caption);
}

// Accessible names are the captions without their "&" mnemonic markers.
QString AccessibleCaption(std::string_view caption) {
  QString name = ToQString(caption).trimmed();
  name.remove(QLatin1Char('&'));
  return name;
}

}  // namespace

Control::Control(HandlerGuard& guard, std::unique_ptr<Native> native)
    : guard_(guard), native_(std::move(native)) {}

Control::~Control() = default;

void Control::Show() {
  native_->widget->show();
}
void Control::Hide() {
  native_->widget->hide();
}
// isHidden reflects only this widget's own hide(), so a shown control inside a hidden parent still
// counts as visible.
bool Control::Visible() const {
  return !native_->widget->isHidden();
}
void Control::SetEnabled(bool enabled) {
  native_->widget->setEnabled(enabled);
}
bool Control::Enabled() const {
  return native_->widget->isEnabled();
}
bool Control::HasFocus() const {
  return native_->widget->hasFocus();
}
void Control::SetFocus() {
  native_->widget->setFocus(Qt::OtherFocusReason);
}

// Only a band panel takes its rectangle's size as its minimum. panel_ can be read in the
// initializer list because the Control base, which already holds the widget, is built first.
Panel::Panel(HandlerGuard& guard, BandBar& bar, Rect rect, BevelStyle bevel)
    : Control(guard, Hold(new AnchoringPanel(WidgetOf(bar)))), panel_(As<AnchoringPanel>(*this)) {
  Place(panel_, rect);
  panel_->setMinimumSize(rect.width, rect.height);
  SetBevel(bevel);
}

Panel::Panel(HandlerGuard& guard, Panel& parent, Rect rect, BevelStyle bevel)
    : Control(guard, Hold(new AnchoringPanel(WidgetOf(parent)))),
      panel_(As<AnchoringPanel>(*this)) {
  Place(panel_, rect);
  SetBevel(bevel);
}

// kLowered and kLoweredOuter draw the same sunken panel frame.
void Panel::SetBevel(BevelStyle bevel) {
  switch (bevel) {
    case BevelStyle::kNone:
      panel_->setFrameStyle(QFrame::NoFrame);
      break;
    case BevelStyle::kLowered:
    case BevelStyle::kLoweredOuter:
      panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      break;
  }
}

void Panel::AnchorRightBottom(Control& control) {
  panel_->AnchorRightBottom(WidgetOf(control));
}
void Panel::AlignRight(Control& control) {
  panel_->AlignRight(WidgetOf(control));
}
void Panel::SetMinimumHeight(int height) {
  panel_->setMinimumHeight(height);
}

Label::Label(HandlerGuard& guard, Panel& parent, std::string_view caption, int left, int top)
    : Control(guard, Hold(new QLabel(Caption(caption), WidgetOf(parent)))) {
  QWidget* label = WidgetOf(*this);
  label->move(left, top);
  // adjustSize fits the label to its caption, so the constructor needs only a position and no
  // size.
  label->adjustSize();
  label->setAccessibleName(AccessibleCaption(caption));
}

Line::Line(HandlerGuard& guard, Panel& parent, Direction direction, int left, int top, int length)
    : Control(guard, Hold(new QFrame(WidgetOf(parent)))) {
  auto* frame = As<QFrame>(*this);
  const bool horizontal = direction == Direction::kHorizontal;
  frame->setFrameShape(horizontal ? QFrame::HLine : QFrame::VLine);
  frame->setFrameShadow(QFrame::Sunken);
  // The line is 2 pixels thick across its direction, and length runs along it.
  Place(frame, horizontal ? Rect{left, top, length, 2} : Rect{left, top, 2, length});
}

CheckBox::CheckBox(HandlerGuard& guard, Panel& parent, std::string_view caption, Rect rect)
    : Control(guard, Hold(new QCheckBox(Caption(caption), WidgetOf(parent)))) {
  auto* box = As<QCheckBox>(*this);
  Place(box, rect);
  // The box has only checked and unchecked states, so Checked() never meets a partial state.
  box->setTristate(false);
  box->setAccessibleName(AccessibleCaption(caption));
}

bool CheckBox::Checked() const {
  return As<QCheckBox>(*this)->isChecked();
}
void CheckBox::SetChecked(bool checked) {
  As<QCheckBox>(*this)->setChecked(checked);
}

void CheckBox::OnChange(std::function<void()> handler) {
  auto* box = As<QCheckBox>(*this);
  // The box is the connection's context, so the connection ends with the widget. toggled also
  // fires on SetChecked, but only when the state actually changes.
  QObject::connect(box, &QCheckBox::toggled, box,
                   [this, handler = std::move(handler)] { guard_.Run(handler); });
}

// validator_ can be made in the initializer list because the base Control already holds the new
// QLineEdit.
LineEdit::LineEdit(HandlerGuard& guard, const Native& parent, int max_length,
                   std::string_view accessible_name)
    : Control(guard, Hold(new QLineEdit(parent.widget))),
      validator_(new TypingValidator(As<QLineEdit>(*this), max_length)) {
  auto* edit = As<QLineEdit>(*this);
  // The typing limit is the validator's: QLineEdit's own maximum length would cut the program's
  // longer texts too.
  edit->setValidator(validator_);
  edit->setAccessibleName(AccessibleCaption(accessible_name));
}

LineEdit::LineEdit(HandlerGuard& guard, BandBar& bar, int max_length,
                   std::string_view accessible_name)
    : LineEdit(guard, Native{WidgetOf(bar)}, max_length, accessible_name) {}

LineEdit::LineEdit(HandlerGuard& guard, Panel& parent, Rect rect, int max_length,
                   std::string_view accessible_name)
    : LineEdit(guard, Native{WidgetOf(parent)}, max_length, accessible_name) {
  Place(WidgetOf(*this), rect);
}

std::string LineEdit::Text() const {
  return ToBytes(As<QLineEdit>(*this)->text());
}

void LineEdit::SetText(std::string_view text) {
  // The validator is told when the program sets the text, so a text longer than the typing limit
  // is kept whole. Begin and End must pair up around the single setText.
  validator_->BeginProgramText();
  As<QLineEdit>(*this)->setText(ToQString(text));
  validator_->EndProgramText();
}

// The limit is read from the validator, because QLineEdit's own maximum length is never set here.
int LineEdit::MaxLength() const {
  return validator_->TypingLimit();
}

PushButton::PushButton(HandlerGuard& guard, Panel& parent, std::string_view caption, Rect rect)
    : Control(guard, Hold(new QPushButton(Caption(caption), WidgetOf(parent)))) {
  auto* button = As<QPushButton>(*this);
  Place(button, rect);
  // The button is neither auto-default nor default, so Enter never presses it while another
  // control has the focus. Enter on a focused push button is handled by the window's key handling
  // instead.
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setAccessibleName(AccessibleCaption(caption));
}

void PushButton::OnClick(std::function<void()> handler) {
  auto* button = As<QPushButton>(*this);
  QObject::connect(button, &QPushButton::clicked, button,
                   [this, handler = std::move(handler)] { guard_.Run(handler); });
}

void PushButton::Click() {
  // click() emits clicked, so handlers set with OnClick run just as they do for a mouse click.
  As<QPushButton>(*this)->click();
}

ToolBar::ToolBar(HandlerGuard& guard, BandBar& bar, std::string_view accessible_name)
    : Control(guard, Hold(new QToolBar(WidgetOf(bar)))) {
  auto* tools = As<QToolBar>(*this);
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The tool bar stays fixed in its band: it can be neither dragged nor floated out.
  tools->setMovable(false);
  tools->setFloatable(false);
  tools->setAccessibleName(AccessibleCaption(accessible_name));
}

ToolButton::ToolButton(HandlerGuard& guard, ToolBar& bar, std::string_view caption, int width,
                       int height)
    : Control(guard, Hold(new QToolButton(WidgetOf(bar)))) {
  auto* button = As<QToolButton>(*this);
  button->setText(Caption(caption));
  button->setFixedSize(width, height);
  button->setAutoRaise(true);
  button->setAccessibleName(AccessibleCaption(caption));
  // addWidget appends to the tool bar, so buttons and dividers appear in the order they are
  // constructed.
  As<QToolBar>(bar)->addWidget(button);
}

void ToolButton::OnClick(std::function<void()> handler) {
  auto* button = As<QToolButton>(*this);
  QObject::connect(button, &QToolButton::clicked, button,
                   [this, handler = std::move(handler)] { guard_.Run(handler); });
}

void ToolButton::Click() {
  As<QToolButton>(*this)->click();
}

ToolDivider::ToolDivider(HandlerGuard& guard, ToolBar& bar, int width)
    : Control(guard, Hold(new QFrame(WidgetOf(bar)))) {
  auto* frame = As<QFrame>(*this);
  frame->setFrameShape(QFrame::VLine);
  frame->setFrameShadow(QFrame::Sunken);
  frame->setFixedWidth(width);
  As<QToolBar>(bar)->addWidget(frame);
}

namespace {

// The group box's buttons: the one button group made with it.
QButtonGroup* ButtonsOf(const RadioGroup& group) {
  // findChild returns the first QButtonGroup among the box's children, and the constructor makes
  // exactly one.
  return WidgetOf(group)->findChild<QButtonGroup*>();
}

}  // namespace

RadioGroup::RadioGroup(HandlerGuard& guard, Panel& parent, std::string_view caption, Rect rect,
                       std::initializer_list<std::string_view> items)
    : Control(guard, Hold(new QGroupBox(Caption(caption), WidgetOf(parent)))) {
  QWidget* box = WidgetOf(*this);
  auto* buttons = new QButtonGroup(box);
  Place(box, rect);
  box->setAccessibleName(AccessibleCaption(caption));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(8, 2, 8, 2);
  layout->setSpacing(0);
  int id = 0;
  for (const std::string_view item : items) {
    auto* button = new QRadioButton(Caption(item), box);
    button->setAccessibleName(AccessibleCaption(item));
    // Ids follow the item order from 0, which is what ItemIndex and SetItemIndex count in. For
    // example, items {"A", "B"} give A the id 0 and B the id 1.
    buttons->addButton(button, id++);
    layout->addWidget(button);
  }
  // The first item starts checked, so ItemIndex has a value from the start.
  SetItemIndex(0);
}

int RadioGroup::ItemIndex() const {
  // checkedId is -1 when no button is checked, for example when the item list is empty.
  return ButtonsOf(*this)->checkedId();
}

void RadioGroup::SetItemIndex(int index) {
  // An index with no button is ignored, and the checked item stays as it was.
  if (auto* button = ButtonsOf(*this)->button(index)) button->setChecked(true);
}

BandBar::BandBar(HandlerGuard& guard, FormWindow& form, std::string_view accessible_name)
    : Control(guard, Hold(new QFrame(&WindowOf(form)))),
      bands_(new ClippingColumn(WidgetOf(*this))) {
  auto* frame = As<QFrame>(*this);
  frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  // A fixed vertical size keeps the bar at the height its bands ask for, while its width follows
  // the window.
  frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  frame->setAccessibleName(AccessibleCaption(accessible_name));
  bands_->setContentsMargins(2, 2, 2, 2);
  bands_->setSpacing(2);
  // Docks the bar in the window's column under the top bars added before it.
  WindowOf(form).AddTopBar(frame);
}

void BandBar::AddBand(std::string_view text, Control& control, int minimum_height) {
  QWidget* widget = WidgetOf(control);
  auto* band = new QWidget(WidgetOf(*this));
  auto* row = new QHBoxLayout(band);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  if (!text.empty()) {
    auto* label = new QLabel(Caption(text), band);
    // With the label as its buddy, the control takes the focus when the label's mnemonic is
    // pressed.
    label->setBuddy(widget);
    row->addWidget(label);
    // An accessible name the control already has, such as the one a LineEdit sets, wins over the
    // band text.
    if (widget->accessibleName().isEmpty()) widget->setAccessibleName(AccessibleCaption(text));
  }
  // The control moves from the widget it was made on into the band's row. There, stretch 1 gives
  // it all the width the label leaves.
  widget->setParent(band);
  widget->setMinimumHeight(minimum_height);
  row->addWidget(widget, 1);
  band->setMinimumHeight(minimum_height);
  bands_->AddTop(band);
}

}  // namespace discat::toolkit
