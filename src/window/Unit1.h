// Tmainform: the one window of Discat and all of its logic. Its handlers are split into files by
// what they serve: Unit1.cpp (creation, sizing, closing), ListIO.cpp (the list file), GridView.cpp
// (FillGrid), SortCommands.cpp, FindBar.cpp, FilterBar.cpp and EditBar.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "catalogue/ListFile.h"
#include "catalogue/ListLock.h"
#include "catalogue/ProductionList.h"
#include "toolkit/Controls.h"
#include "toolkit/FormWindow.h"
#include "toolkit/HandlerGuard.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/StringGrid.h"
#include "window/Messages.h"

namespace discat {

class Tmainform {
 public:
  // Creates the window and runs FormCreate, which shows it and loads the list file. list_file is
  // the catalogue's file name, "discat.lst" in the working directory unless a test says otherwise;
  // file_calls are the system calls that reach the disk (tests replace them to make failures).
  explicit Tmainform(toolkit::MessageBoxes& boxes,
                     std::string list_file = std::string(messages::kListFileName),
                     const FileCalls& file_calls = FileCalls::System());
  ~Tmainform();
  Tmainform(const Tmainform&) = delete;
  Tmainform& operator=(const Tmainform&) = delete;

  toolkit::FormWindow& Window() const { return *form_; }
  toolkit::HandlerGuard& Guard() { return guard_; }

  // Window.
  void FormCreate();
  void FormResize();
  void FormClose(bool& can_close);
  void FormDestroy();
  void FormKeyPress(int key);
  void SizeColumns();

  // List file and grid.
  void LoadList();
  void AddLoadedRecord(ProductionRecord& record);
  void SaveList();
  void FillGrid();

  // Sort by.
  void Name1Click();
  void Group1Click();
  void DiskID1Click();

  // Find bar.
  void Find1Click();
  void ToolButton1Click();
  void ToolButton2Click();
  void ToolButton4Click();
  void Searchagain1Click();
  void FindFirst();
  void FindNext();

  // Filter bar.
  void Setfilters1Click();
  void Button1Click();
  void Button2Click();
  void c_prClick();
  void c_magClick();
  void ApplyFilters();
  void UpdateFilterState();

  // Edit bar.
  void Loadlist1Click();
  void Insertline1Click();
  void Deleteline1Click();
  void Button3Click();
  void Button4Click();
  void InsertLine();

  // Catalogue state.
  std::unique_ptr<ProductionList> production_list;
  unsigned char list_changed = 0;
  unsigned char filters_off = 1;
  unsigned char find_active = 0;
  int find_index = 0;
  int find_row = 0;
  std::string edit_mode;
  // Grid rows that "Find next" would select were rebuilt since the last match (a sort or new
  // filter settings while a filter hides lines); the next step recounts the row.
  bool find_row_stale = false;

  // Controls.
  std::unique_ptr<toolkit::StringGrid> discat;
  toolkit::StatusBar* StatusBar1 = nullptr;

  std::unique_ptr<toolkit::BandBar> CoolBar1;
  std::unique_ptr<toolkit::Panel> Panel1;
  std::unique_ptr<toolkit::CheckBox> ck_demo, ck_group, ck_comment;
  std::unique_ptr<toolkit::LineEdit> txt_ed;
  std::unique_ptr<toolkit::ToolBar> ToolBar1;
  std::unique_ptr<toolkit::ToolButton> ToolButton1, ToolButton2, ToolButton4;
  std::unique_ptr<toolkit::ToolDivider> ToolButton3;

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

  std::unique_ptr<toolkit::BandBar> CoolBar3;
  std::unique_ptr<toolkit::Panel> Panel3;
  std::unique_ptr<toolkit::Label> Label3, Label4, Label5, Label6, Label7;
  std::unique_ptr<toolkit::LineEdit> Edit1, Edit2, Edit3, Edit4, Edit5;
  std::unique_ptr<toolkit::PushButton> Button3, Button4;

 private:
  // Grid rows: row 1 as the blank row of an empty catalogue, and every row from first_row to the
  // last numbered with its own number.
  void ShowBlankRow();
  void NumberRowsFrom(int first_row);
  // Runs a change of the grid's rows. When memory runs out part way, the rows no longer match
  // the catalogue's lines, so the grid keeps only its header and a blank row, the status tells
  // how many lines the catalogue still holds, and the failure goes on to be reported.
  void ChangeGridRows(const std::function<void()>& change);
  // Fills the grid again when memory ran out in its last fill, before a command maps its rows to
  // lines; true when it did.
  bool RefillIncompleteGrid();

  void BuildFindBar();
  // Find bar: the input check and the step shared by FindFirst and FindNext (the walk itself is
  // the catalogue's WalkToNextMatch), and the recount of the match's grid row after the grid was
  // rebuilt.
  bool SearchInputIsComplete(const std::string& text);
  void ScanForText(const std::string& text, const std::string& not_found_message);
  void RecountStaleFindRow();
  void BuildFilterBar();
  void BuildEditBar();
  void BuildPopupMenu();
  // Asks before a save would overwrite what this window did not load; false keeps the window
  // open with the catalogue in memory.
  bool MayOverwriteListFile();
  // While another copy saves, the status text says why the window waits (waited is then set, so
  // that the text before can come back), and a signal that ends the program ends the waiting.
  LockWaiting WaitingForAnotherCopy(bool& waited);

  toolkit::HandlerGuard guard_;
  std::unique_ptr<toolkit::FormWindow> form_;
  std::string list_file_;
  const FileCalls& file_calls_;
  // The list file as this window last read or wrote it, and the hash of its records (none when
  // the window never read the whole file).
  FileStamp list_stamp_;
  std::optional<std::uint64_t> list_hash_;
  // Loading failed on an existing file: the catalogue holds only the lines read before the
  // failure (perhaps none), so a save must not replace the file without asking.
  bool list_loaded_in_part_ = false;
  // Memory ran out in the grid's last change: it shows a blank row, not the catalogue's lines.
  bool grid_incomplete_ = false;
};

}  // namespace discat
