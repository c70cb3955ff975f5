// Tmainform: the one window of Discat and all of its logic. Its handlers are split into files by
// what they serve: Unit1.cpp (creation, sizing, closing), ListIO.cpp (the list file), GridView.cpp
// (FillGrid), SortCommands.cpp, FindBar.cpp, FilterBar.cpp and EditBar.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "catalogue/Journal.h"
#include "catalogue/ListFile.h"
#include "catalogue/ListLock.h"
#include "catalogue/ProductionList.h"
#include "toolkit/Controls.h"
#include "toolkit/FormWindow.h"
#include "toolkit/HandlerGuard.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/StringGrid.h"
#include "window/Messages.h"
#include "window/ShownLines.h"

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
  // Takes the memory that a fill of every line, or of the shown lines while a filter is on, will
  // need; std::bad_alloc when there is none. Run before a line or its flag changes, so that
  // running out of memory leaves the lines and the grid as they were.
  void MakeRoomForFill();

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

  // The journal of unsaved changes (Recovery.cpp): each command records what it changed once it
  // changed it, the journals of copies that ended without closing are offered at start-up, and
  // a normal end removes this copy's journal.
  void JournalChange(const JournalEntry& entry);
  void OfferRecovery();
  void EndJournal();
  JournalWriter* Journal() const { return journal_.get(); }

  // Catalogue state.
  std::unique_ptr<ProductionList> production_list;
  // What the grid shows of production_list.
  ShownLines shown_lines{production_list};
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
  // Saves the list after the user agreed to every question, holding the folder's lock only from
  // the last answer to the end of the save; false keeps the window open with the catalogue in
  // memory.
  bool SaveListAsAgreed();
  // Asks before a save would overwrite what this window did not load (the question about a file
  // loaded in part only the first time); false when the user said no.
  bool MayOverwriteListFile(bool first_time);
  // While another copy saves, the status text says why the window waits (waited is then set, so
  // that the text before can come back), the window handles its events, and a signal that ends
  // the program ends the waiting.
  LockWaiting WaitingForAnotherCopy(bool& waited);

  void OfferLeftJournal(LeftJournal& left, bool& restored);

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
  std::unique_ptr<JournalWriter> journal_;
  bool journal_failure_told_ = false;
};

}  // namespace discat
