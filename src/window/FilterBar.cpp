#include "window/FilterBar.h"

#include <initializer_list>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "catalogue/FilterRules.h"
#include "window/Unit1.h"

namespace discat {

namespace {

using toolkit::BevelStyle;
using toolkit::CheckBox;
using toolkit::Label;
using toolkit::Line;
using toolkit::LineEdit;
using toolkit::Panel;
using toolkit::PushButton;
using toolkit::RadioGroup;
using toolkit::Rect;

constexpr int kNameAndGroupTextLimit = 60;
constexpr int kNoTextLimit = 0;

// The boxes of the category panel: the control, the category it stands for, its caption and its
// place in the panel. Building the bar and reading it both walk this table, in this order, which
// is also the order in which Tab visits the boxes.
struct CategoryBox {
  std::unique_ptr<CheckBox> FilterBar::*box;
  Category category;
  std::string_view caption;
  Rect place;
};

constexpr CategoryBox kCategoryBoxes[] = {
    {&FilterBar::c_dem, Category::kDemo, "Demo", {8, 32, 57, 17}},
    {&FilterBar::c_int, Category::kIntro, "Intro", {8, 48, 57, 17}},
    {&FilterBar::c_gfx, Category::kGraphic, "Graphic", {8, 64, 65, 17}},
    {&FilterBar::c_logo, Category::kLogo, "Logo", {8, 80, 97, 17}},
    {&FilterBar::c_pic, Category::kPicture, "Picture", {8, 96, 97, 17}},
    {&FilterBar::c_scan, Category::kScan, "Scan", {8, 112, 97, 17}},
    {&FilterBar::c_msx, Category::kMusic, "Music", {8, 128, 65, 17}},
    {&FilterBar::c_smp, Category::kSample, "Sample", {144, 32, 65, 17}},
    {&FilterBar::c_digi, Category::kDigiMusic, "Digi music", {144, 48, 97, 17}},
    {&FilterBar::c_anim, Category::kAnimation, "Animation", {144, 64, 73, 17}},
    {&FilterBar::c_fx, Category::kEffect, "Effect", {144, 80, 97, 17}},
    {&FilterBar::c_load, Category::kLoadedSamples, "Loaded samples", {144, 96, 97, 17}},
    {&FilterBar::c_ctx, Category::kContactNote, "Contact note", {144, 112, 97, 17}},
    {&FilterBar::c_stuff, Category::kPartyStuff, "Party stuff", {144, 128, 97, 17}},
    {&FilterBar::c_coll, Category::kCollection, "Collection", {304, 32, 65, 17}},
    {&FilterBar::c_mag, Category::kMagazine, "Magazine", {8, 168, 97, 17}},
};

// Each category has exactly one box.
constexpr bool EveryCategoryHasOneBox() {
  for (std::size_t category = 0; category < kCategoryCount; ++category) {
    int boxes = 0;
    for (const CategoryBox& row : kCategoryBoxes) {
      if (static_cast<std::size_t>(row.category) == category) ++boxes;
    }
    if (boxes != 1) return false;
  }
  return true;
}
static_assert(std::size(kCategoryBoxes) == kCategoryCount);
static_assert(EveryCategoryHasOneBox());

// The settings are the controls' states at the moment "OK" is pressed, and nothing else.
FilterSettings ReadFilterSettings(const FilterBar& bar) {
  FilterSettings settings;
  settings.name_ticked = bar.fl_name->Checked();
  settings.name_text = bar.fl_ed_name->Text();
  settings.group_ticked = bar.fl_group->Checked();
  settings.group_text = bar.fl_ed_group->Text();
  settings.comment_ticked = bar.fl_comm->Checked();
  settings.comment_text = bar.fl_ed_comm->Text();
  settings.production_ticked = bar.c_pr->Checked();
  for (const CategoryBox& row : kCategoryBoxes) {
    settings.Tick(row.category, (bar.*row.box)->Checked());
  }
  settings.language = bar.lang->ItemIndex();
  return settings;
}

}  // namespace

void FilterBar::Build() {
  toolkit::HandlerGuard& guard = form_.Guard();
  CoolBar2 = std::make_unique<toolkit::BandBar>(guard, form_.Window(), "Filters");
  Panel2 = std::make_unique<Panel>(guard, *CoolBar2, Rect{0, 0, 623, 260}, BevelStyle::kNone);
  CoolBar2->AddBand("", *Panel2, 260);

  fl_name = std::make_unique<CheckBox>(guard, *Panel2, "Demo name", Rect{0, 7, 81, 17});
  fl_ed_name = std::make_unique<LineEdit>(guard, *Panel2, Rect{88, 5, 121, 21},
                                          kNameAndGroupTextLimit, "Demo name text");
  fl_group = std::make_unique<CheckBox>(guard, *Panel2, "Group", Rect{0, 32, 97, 17});
  fl_ed_group = std::make_unique<LineEdit>(guard, *Panel2, Rect{88, 30, 121, 21},
                                           kNameAndGroupTextLimit, "Group text");
  fl_comm = std::make_unique<CheckBox>(guard, *Panel2, "Comment", Rect{0, 57, 81, 17});
  fl_ed_comm = std::make_unique<LineEdit>(guard, *Panel2, Rect{88, 56, 121, 21}, kNoTextLimit,
                                          "Comment text");
  Bevel1 = std::make_unique<Line>(guard, *Panel2, Line::Direction::kHorizontal, 0, 88, 209);
  c_pr = std::make_unique<CheckBox>(guard, *Panel2, "Production", Rect{0, 96, 97, 17});
  Bevel2 = std::make_unique<Line>(guard, *Panel2, Line::Direction::kHorizontal, 0, 120, 209);
  Button1 = std::make_unique<PushButton>(guard, *Panel2, "OK", Rect{16, 224, 75, 25});
  Button2 = std::make_unique<PushButton>(guard, *Panel2, "Cancel", Rect{112, 224, 75, 25});

  pan = std::make_unique<Panel>(guard, *Panel2, Rect{623 - 383, 0, 383, 260},
                                BevelStyle::kLoweredOuter);
  Panel2->AlignRight(*pan);
  Label1 = std::make_unique<Label>(guard, *pan, "Production", 8, 8);
  Bevel3 = std::make_unique<Line>(guard, *pan, Line::Direction::kHorizontal, 8, 24, 369);
  for (const CategoryBox& row : kCategoryBoxes) {
    this->*row.box = std::make_unique<CheckBox>(guard, *pan, row.caption, row.place);
  }
  Bevel5 = std::make_unique<Line>(guard, *pan, Line::Direction::kVertical, 264, 32, 121);
  Label2 = std::make_unique<Label>(guard, *pan, "(and)", 272, 33);
  Bevel4 = std::make_unique<Line>(guard, *pan, Line::Direction::kHorizontal, 8, 160, 369);
  lang = std::make_unique<RadioGroup>(
      guard, *pan, " Language ", Rect{248, 168, 129, 81},
      std::initializer_list<std::string_view>{"Polish", "English", "German", "Hungarian"});
  lang->SetItemIndex(0);
  lang->SetEnabled(false);
  pan->Hide();

  Button1->OnClick([this] { Button1Click(); });
  Button2->OnClick([this] { Button2Click(); });
  c_pr->OnChange([this] { c_prClick(); });
  c_mag->OnChange([this] { c_magClick(); });
}

void FilterBar::Start() {
  filters_off = 1;
  CoolBar2->Hide();
}

void FilterBar::Button1Click() {
  // The fill's room comes before any line's flag changes; the new settings may switch a filter
  // on, so the room for the index of shown lines is taken too.
  form_.discat->MakeRoomFor(form_.production_list->Count());
  form_.shown_lines.MakeRoomForShownEntries();
  ApplyFilters();
  UpdateFilterState();
  form_.FillGrid();
  CoolBar2->Hide();
  form_.discat->SetFocus();
}

void FilterBar::Button2Click() {
  CoolBar2->Hide();
  form_.discat->SetFocus();
}

void FilterBar::c_prClick() {
  if (c_pr->Checked()) {
    pan->Show();
  } else {
    pan->Hide();
  }
}

void FilterBar::c_magClick() {
  lang->SetEnabled(c_mag->Checked());
}

void FilterBar::ApplyFilters() {
  const int count = form_.production_list->Count();
  if (count == 0) return;
  const PreparedFilters filters(ReadFilterSettings(*this));
  // After a sort the records lie all over memory in list order; fetching a few ahead lets their
  // reads overlap.
  const std::vector<ProductionRecord*>& entries = form_.production_list->Entries();
  for (int i = 0; i < count; ++i) {
    if (i + kPrefetchDistance < count)
      PrefetchRecord(entries[static_cast<std::size_t>(i + kPrefetchDistance)]);
    ProductionRecord& record = *entries[static_cast<std::size_t>(i)];
    record.shown = PassesFilters(record, filters) ? 1 : 0;
  }
}

// Only these four boxes count: a ticked text box with an empty text, or "Production" with no
// category ticked, still means a filter is on, and line editing stays refused.
void FilterBar::UpdateFilterState() {
  const bool any_filter =
      fl_name->Checked() || fl_group->Checked() || fl_comm->Checked() || c_pr->Checked();
  filters_off = any_filter ? 0 : 1;
}

}  // namespace discat
