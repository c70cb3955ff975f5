// Tmainform: the one window of Discat. It holds the catalogue, the grid, the status bar, the list
// file and the journal, and composes the three bars, each of which owns its controls and its
// state: FindBar, FilterBar and EditBar. Its own handlers are split into files by what they
// serve: Unit1.cpp (creation, sizing, closing, the menu), ListIO.cpp (the list file), GridView.cpp
// (FillGrid), SortCommands.cpp and Recovery.cpp.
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
#include "window/EditBar.h"
#include "window/FilterBar.h"
#include "window/FindBar.h"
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

  // The menu's commands of the bars.
  void Find1Click();
  void Searchagain1Click();
  void Setfilters1Click();
  void Loadlist1Click();
  void Insertline1Click();
  void Deleteline1Click();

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

  // Controls: the grid and the status bar are the window's, the rest belong to the bars.
  std::unique_ptr<toolkit::StringGrid> discat;
  toolkit::StatusBar* StatusBar1 = nullptr;
  FindBar find_bar{*this};
  FilterBar filter_bar{*this};
  EditBar edit_bar{*this};

 private:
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
