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

#include "toolkit/ClippingColumn.h"
#include "toolkit/FormWindow.h"
#include "toolkit/HandlerGuard.h"
#include "toolkit/Text.h"

namespace discat::toolkit {

class AnchoringPanel : public QFrame {
 public:
  using QFrame::QFrame;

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

  void PlaceRightAligned(QWidget* child) {
    child->setGeometry(width() - child->width(), 0, child->width(), height());
  }

  std::vector<Anchor> anchored_;
  std::vector<QWidget*> right_aligned_;
};

namespace {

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

void Control::Show() {
  widget_->show();
}
void Control::Hide() {
  widget_->hide();
}
bool Control::Visible() const {
  return !widget_->isHidden();
}
void Control::SetEnabled(bool enabled) {
  widget_->setEnabled(enabled);
}
bool Control::Enabled() const {
  return widget_->isEnabled();
}
bool Control::HasFocus() const {
  return widget_->hasFocus();
}
void Control::SetFocus() {
  widget_->setFocus(Qt::OtherFocusReason);
}

Panel::Panel(HandlerGuard& guard, BandBar& bar, Rect rect, BevelStyle bevel)
    : Control(guard, new AnchoringPanel(bar.Inner())),
      panel_(static_cast<AnchoringPanel*>(widget_)) {
  Place(panel_, rect);
  panel_->setMinimumSize(rect.width, rect.height);
  SetBevel(bevel);
}

Panel::Panel(HandlerGuard& guard, Panel& parent, Rect rect, BevelStyle bevel)
    : Control(guard, new AnchoringPanel(parent.Inner())),
      panel_(static_cast<AnchoringPanel*>(widget_)) {
  Place(panel_, rect);
  SetBevel(bevel);
}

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
  panel_->AnchorRightBottom(control.Widget());
}
void Panel::AlignRight(Control& control) {
  panel_->AlignRight(control.Widget());
}
void Panel::SetMinimumHeight(int height) {
  panel_->setMinimumHeight(height);
}

Label::Label(HandlerGuard& guard, Panel& parent, std::string_view caption, int left, int top)
    : Control(guard, new QLabel(Caption(caption), parent.Inner())) {
  widget_->move(left, top);
  widget_->adjustSize();
  widget_->setAccessibleName(AccessibleCaption(caption));
}

Line::Line(HandlerGuard& guard, Panel& parent, Direction direction, int left, int top, int length)
    : Control(guard, new QFrame(parent.Inner())) {
  auto* frame = static_cast<QFrame*>(widget_);
  const bool horizontal = direction == Direction::kHorizontal;
  frame->setFrameShape(horizontal ? QFrame::HLine : QFrame::VLine);
  frame->setFrameShadow(QFrame::Sunken);
  Place(frame, horizontal ? Rect{left, top, length, 2} : Rect{left, top, 2, length});
}

CheckBox::CheckBox(HandlerGuard& guard, Panel& parent, std::string_view caption, Rect rect)
    : Control(guard, new QCheckBox(Caption(caption), parent.Inner())),
      box_(static_cast<QCheckBox*>(widget_)) {
  Place(box_, rect);
  box_->setTristate(false);
  box_->setAccessibleName(AccessibleCaption(caption));
}

bool CheckBox::Checked() const {
  return box_->isChecked();
}
void CheckBox::SetChecked(bool checked) {
  box_->setChecked(checked);
}

void CheckBox::OnChange(std::function<void()> handler) {
  QObject::connect(box_, &QCheckBox::toggled, box_,
                   [this, handler = std::move(handler)] { guard_.Run(handler); });
}

LineEdit::LineEdit(HandlerGuard& guard, QWidget* parent, int max_length,
                   std::string_view accessible_name)
    : Control(guard, new QLineEdit(parent)),
      edit_(static_cast<QLineEdit*>(widget_)),
      validator_(new TypingValidator(edit_, max_length)) {
  // The typing limit is the validator's: QLineEdit's own maximum length would cut the program's
  // longer texts too.
  edit_->setValidator(validator_);
  edit_->setAccessibleName(AccessibleCaption(accessible_name));
}

LineEdit::LineEdit(HandlerGuard& guard, BandBar& bar, int max_length,
                   std::string_view accessible_name)
    : LineEdit(guard, bar.Inner(), max_length, accessible_name) {}

LineEdit::LineEdit(HandlerGuard& guard, Panel& parent, Rect rect, int max_length,
                   std::string_view accessible_name)
    : LineEdit(guard, parent.Inner(), max_length, accessible_name) {
  Place(edit_, rect);
}

std::string LineEdit::Text() const {
  return ToBytes(edit_->text());
}

void LineEdit::SetText(std::string_view text) {
  validator_->BeginProgramText();
  edit_->setText(ToQString(text));
  validator_->EndProgramText();
}

int LineEdit::MaxLength() const {
  return validator_->TypingLimit();
}

PushButton::PushButton(HandlerGuard& guard, Panel& parent, std::string_view caption, Rect rect)
    : Control(guard, new QPushButton(Caption(caption), parent.Inner())),
      button_(static_cast<QPushButton*>(widget_)) {
  Place(button_, rect);
  button_->setAutoDefault(false);
  button_->setDefault(false);
  button_->setAccessibleName(AccessibleCaption(caption));
}

void PushButton::OnClick(std::function<void()> handler) {
  QObject::connect(button_, &QPushButton::clicked, button_,
                   [this, handler = std::move(handler)] { guard_.Run(handler); });
}

void PushButton::Click() {
  button_->click();
}

ToolBar::ToolBar(HandlerGuard& guard, BandBar& bar, std::string_view accessible_name)
    : Control(guard, new QToolBar(bar.Inner())), bar_(static_cast<QToolBar*>(widget_)) {
  bar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar_->setMovable(false);
  bar_->setFloatable(false);
  bar_->setAccessibleName(AccessibleCaption(accessible_name));
}

ToolButton::ToolButton(HandlerGuard& guard, ToolBar& bar, std::string_view caption, int width,
                       int height)
    : Control(guard, new QToolButton(bar.Bar())), button_(static_cast<QToolButton*>(widget_)) {
  button_->setText(Caption(caption));
  button_->setFixedSize(width, height);
  button_->setAutoRaise(true);
  button_->setAccessibleName(AccessibleCaption(caption));
  bar.Bar()->addWidget(button_);
}

void ToolButton::OnClick(std::function<void()> handler) {
  QObject::connect(button_, &QToolButton::clicked, button_,
                   [this, handler = std::move(handler)] { guard_.Run(handler); });
}

void ToolButton::Click() {
  button_->click();
}

ToolDivider::ToolDivider(HandlerGuard& guard, ToolBar& bar, int width)
    : Control(guard, new QFrame(bar.Bar())) {
  auto* frame = static_cast<QFrame*>(widget_);
  frame->setFrameShape(QFrame::VLine);
  frame->setFrameShadow(QFrame::Sunken);
  frame->setFixedWidth(width);
  bar.Bar()->addWidget(frame);
}

RadioGroup::RadioGroup(HandlerGuard& guard, Panel& parent, std::string_view caption, Rect rect,
                       std::initializer_list<std::string_view> items)
    : Control(guard, new QGroupBox(Caption(caption), parent.Inner())),
      buttons_(new QButtonGroup(widget_)) {
  Place(widget_, rect);
  widget_->setAccessibleName(AccessibleCaption(caption));
  auto* layout = new QVBoxLayout(widget_);
  layout->setContentsMargins(8, 2, 8, 2);
  layout->setSpacing(0);
  int id = 0;
  for (const std::string_view item : items) {
    auto* button = new QRadioButton(Caption(item), widget_);
    button->setAccessibleName(AccessibleCaption(item));
    buttons_->addButton(button, id++);
    layout->addWidget(button);
  }
  SetItemIndex(0);
}

int RadioGroup::ItemIndex() const {
  return buttons_->checkedId();
}

void RadioGroup::SetItemIndex(int index) {
  if (auto* button = buttons_->button(index)) button->setChecked(true);
}

BandBar::BandBar(HandlerGuard& guard, FormWindow& form, std::string_view accessible_name)
    : Control(guard, new QFrame(&form)), bands_(new ClippingColumn(widget_)) {
  auto* frame = static_cast<QFrame*>(widget_);
  frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  frame->setAccessibleName(AccessibleCaption(accessible_name));
  bands_->setContentsMargins(2, 2, 2, 2);
  bands_->setSpacing(2);
  form.AddTopBar(frame);
}

void BandBar::AddBand(std::string_view text, Control& control, int minimum_height) {
  auto* band = new QWidget(widget_);
  auto* row = new QHBoxLayout(band);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  if (!text.empty()) {
    auto* label = new QLabel(Caption(text), band);
    label->setBuddy(control.Widget());
    row->addWidget(label);
    if (control.Widget()->accessibleName().isEmpty()) {
      control.Widget()->setAccessibleName(AccessibleCaption(text));
    }
  }
  control.Widget()->setParent(band);
  control.Widget()->setMinimumHeight(minimum_height);
  row->addWidget(control.Widget(), 1);
  band->setMinimumHeight(minimum_height);
  bands_->AddTop(band);
}

}  // namespace discat::toolkit
