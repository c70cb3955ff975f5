// The filter bar CoolBar2: texts that the demo name, group and comment must contain, and the
// production categories written as keywords into the comment.
#pragma once

#include <memory>

#include "toolkit/Controls.h"

namespace discat {

class Tmainform;

class FilterBar {
 public:
  explicit FilterBar(Tmainform& form) : form_(form) {}
  FilterBar(const FilterBar&) = delete;
  FilterBar& operator=(const FilterBar&) = delete;

  // Makes the controls inside the window; they start hidden once the window opens (Start).
  void Build();
  // The bar as the window opens: hidden, with every line shown.
  void Start();
  void Show() { CoolBar2->Show(); }
  void Hide() { CoolBar2->Hide(); }

  void Button1Click();
  void Button2Click();
  void c_prClick();
  void c_magClick();
  void ApplyFilters();
  void UpdateFilterState();

  // 1 while no filter is on: every line is shown and grid row r is list entry r - 1.
  unsigned char filters_off = 1;

  std::unique_ptr<toolkit::BandBar> CoolBar2;
  std::unique_ptr<toolkit::Panel> Panel2, pan;
  std::unique_ptr<toolkit::CheckBox> fl_name, fl_group, fl_comm, c_pr;
  std::unique_ptr<toolkit::LineEdit> fl_ed_name, fl_ed_group, fl_ed_comm;
  std::unique_ptr<toolkit::Line> Bevel1, Bevel2, Bevel3, Bevel4, Bevel5;
  std::unique_ptr<toolkit::PushButton> Button1, Button2;
  std::unique_ptr<toolkit::Label> Label1, Label2;
  std::unique_ptr<toolkit::CheckBox> c_dem, c_int, c_gfx, c_logo, c_pic, c_scan, c_msx, c_smp,
      c_digi, c_anim, c_fx, c_load, c_ctx, c_stuff, c_coll, c_mag;
  std::unique_ptr<toolkit::RadioGroup> lang;

 private:
  Tmainform& form_;
};

}  // namespace discat
