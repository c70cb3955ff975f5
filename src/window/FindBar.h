// The find bar CoolBar1: the columns to search, the text, and the search through the list that
// selects the grid row of each match in turn.
#pragma once

#include <memory>
#include <string>

#include "toolkit/Controls.h"

namespace discat {

class Tmainform;

class FindBar {
 public:
  explicit FindBar(Tmainform& form) : form_(form) {}
  FindBar(const FindBar&) = delete;
  FindBar& operator=(const FindBar&) = delete;

  // Makes the controls inside the window; they start hidden once the window opens (Start).
  void Build();
  // The bar as the window opens: hidden, with no search in progress.
  void Start();
  void Show() { CoolBar1->Show(); }
  void Hide() { CoolBar1->Hide(); }

  void ToolButton1Click();
  void ToolButton2Click();
  void ToolButton4Click();
  void FindFirst();
  void FindNext();
  // Enter searches from the top wherever the focus is while the bar is open.
  void KeyPressed(int key);
  // The grid's rows were chosen anew (a sort, a fill after new filter settings), so the row of the
  // last match is counted again at the next step.
  void GridRebuilt() { find_row_stale = true; }

  // The search in progress: find_index is the list entry after the last match and find_row the
  // grid row of that match, so "Find next" goes on from there.
  unsigned char find_active = 0;
  int find_index = 0;
  int find_row = 0;

  std::unique_ptr<toolkit::BandBar> CoolBar1;
  std::unique_ptr<toolkit::Panel> Panel1;
  std::unique_ptr<toolkit::CheckBox> ck_demo, ck_group, ck_comment;
  std::unique_ptr<toolkit::LineEdit> txt_ed;
  std::unique_ptr<toolkit::ToolBar> ToolBar1;
  std::unique_ptr<toolkit::ToolButton> ToolButton1, ToolButton2, ToolButton4;
  std::unique_ptr<toolkit::ToolDivider> ToolButton3;

 private:
  // The input check and the step shared by FindFirst and FindNext (the walk itself is the
  // catalogue's WalkToNextMatch), and the recount of the match's grid row after the grid was
  // rebuilt.
  bool SearchInputIsComplete(const std::string& text);
  void ScanForText(const std::string& text, const std::string& not_found_message);
  void RecountStaleFindRow();

  Tmainform& form_;
  // The grid's rows were rebuilt since find_row was counted; the next step recounts it.
  bool find_row_stale = false;
};

}  // namespace discat
