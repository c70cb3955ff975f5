#include "window/Unit1.h"

#include "toolkit/TerminationSignals.h"

namespace discat {

namespace {

// Where the window opens and how big: 648 x 592 outside, with a client area of 640 pixels wide.
constexpr int kLeft = 321;
constexpr int kTop = 232;
constexpr int kClientWidth = 640;
constexpr int kClientHeight = 565;

}  // namespace

Tmainform::Tmainform(toolkit::MessageBoxes& boxes, std::string list_file,
                     const FileCalls& file_calls)
    : guard_(boxes),
      form_(std::make_unique<toolkit::FormWindow>(guard_)),
      list_file_(std::move(list_file)),
      file_calls_(file_calls) {
  form_->SetCaption(messages::kWindowCaption);
  form_->PlaceAt(kLeft, kTop, kClientWidth, kClientHeight);
  find_bar.Build();
  filter_bar.Build();
  edit_bar.Build();
  discat = std::make_unique<toolkit::StringGrid>(*form_, shown_lines);
  discat->SetHint(messages::kGridHint);
  StatusBar1 = &form_->Status();
  StatusBar1->SetText(messages::kHello);
  BuildPopupMenu();
  form_->OnResize([this] { FormResize(); });
  form_->OnClose([this](bool& can_close) { FormClose(can_close); });
  form_->OnKeyPreview([this](int key) { FormKeyPress(key); });
  guard_.Run([this] { FormCreate(); });
}

Tmainform::~Tmainform() {
  FormDestroy();
  // The window owns the Qt widgets behind the controls; it goes before them.
  form_.reset();
}

void Tmainform::BuildPopupMenu() {
  toolkit::PopupMenu& menu = form_->Popup();
  menu.BeginSubmenu("Sort by");
  menu.AddItem("Demo name", "Ctrl+Q", [this] { Name1Click(); });
  menu.AddItem("Group", "Ctrl+W", [this] { Group1Click(); });
  menu.AddItem("Disk ID", "Ctrl+A", [this] { DiskID1Click(); });
  menu.EndSubmenu();
  menu.AddSeparator();
  menu.AddItem("Find ...", "Ctrl+F", [this] { Find1Click(); });
  menu.AddItem(
      "Searchagain", "F3", [this] { Searchagain1Click(); }, /*visible=*/false);
  menu.AddSeparator();
  menu.AddItem("Set filters", "Ctrl+S", [this] { Setfilters1Click(); });
  menu.AddSeparator();
  menu.AddItem("Edit line", "Ctrl+E", [this] { Loadlist1Click(); });
  menu.AddItem("Insert line", "Ctrl+I", [this] { Insertline1Click(); });
  menu.AddItem("Delete line", "Ctrl+D", [this] { Deleteline1Click(); });
}

// The find bar and the filter bar exclude each other; either leaves the edit bar as it is.
void Tmainform::Find1Click() {
  find_bar.Show();
  filter_bar.Hide();
}

void Tmainform::Searchagain1Click() {
  find_bar.FindNext();
}

void Tmainform::Setfilters1Click() {
  filter_bar.Show();
  find_bar.Hide();
}

void Tmainform::Loadlist1Click() {
  edit_bar.Loadlist1Click();
}

void Tmainform::Insertline1Click() {
  edit_bar.Insertline1Click();
}

void Tmainform::Deleteline1Click() {
  edit_bar.Deleteline1Click();
}

void Tmainform::FormCreate() {
  list_changed = 0;
  find_bar.Start();
  filter_bar.Start();
  edit_bar.Start();
  production_list = std::make_unique<ProductionList>();
  discat->SetHeader(0, "No.");
  discat->SetHeader(1, "Demo name");
  discat->SetHeader(2, "Group");
  discat->SetHeader(3, "Disk");
  discat->SetHeader(4, "Size");
  discat->SetHeader(5, "Comment");
  SizeColumns();
  form_->ShowAndBringToFront();
  LoadList();
  FillGrid();
  OfferRecovery();
}

void Tmainform::FormKeyPress(int key) {
  find_bar.KeyPressed(key);
}

void Tmainform::FormResize() {
  SizeColumns();
}

// The widths follow the whole window's client width, not the grid's, so showing a bar changes
// none of them; "Comment" runs past the grid's right edge on purpose.
void Tmainform::SizeColumns() {
  const int w = form_->ClientWidth();
  discat->SetColumnWidth(0, 40);
  discat->SetColumnWidth(1, w / 4);
  discat->SetColumnWidth(2, w / 4 + 50);
  discat->SetColumnWidth(3, 39);
  discat->SetColumnWidth(4, 39);
  discat->SetColumnWidth(5, w - w / 2 - 100);
}

void Tmainform::FormClose(bool& can_close) {
  if (list_changed != 1) return EndJournal();
  const bool save = guard_.Boxes().Confirm(messages::kSaveQuestion, toolkit::Answer::kYes) ==
                    toolkit::Answer::kYes;
  if (save && !SaveListAsAgreed()) {
    can_close = false;
    return;
  }
  EndJournal();
}

// The questions come first and without the folder's lock, so that no other copy waits for as
// long as this copy's user leaves a question open. The lock is taken once the user agreed; if
// another copy or program changed the file in the meantime, the user is asked again.
bool Tmainform::SaveListAsAgreed() {
  bool first_time = true;
  while (true) {
    const FileStamp agreed = StampOf(list_file_);
    if (!MayOverwriteListFile(first_time)) return false;
    first_time = false;
    const std::string status = StatusBar1->Text();
    bool waited = false;
    const ListLock lock(list_file_, ListLock::Wait::kUntilFree, WaitingForAnotherCopy(waited),
                        file_calls_);
    if (waited) StatusBar1->SetText(status);
    if (!lock.MaySave()) return false;
    if (StampOf(list_file_) == agreed) {
      SaveList();
      return true;
    }
  }
}

LockWaiting Tmainform::WaitingForAnotherCopy(bool& waited) {
  return {[this, &waited] {
            waited = true;
            StatusBar1->SetText(messages::kWaitingForOtherCopy);
          },
          [] { return toolkit::TerminationRequested(); }, [this] { form_->HandlePendingEvents(); }};
}

bool Tmainform::MayOverwriteListFile(bool first_time) {
  const auto ask = [this](std::string_view question) {
    return guard_.Boxes().Confirm(question, toolkit::Answer::kNo) == toolkit::Answer::kYes;
  };
  if (!FileStillHolds(list_file_, list_stamp_, list_hash_, file_calls_) &&
      !ask(messages::kChangedOnDiskQuestion)) {
    return false;
  }
  // Whether the lines read in part may replace the file does not change while the user answers.
  if (first_time && list_loaded_in_part_ && !ask(messages::kPartlyLoadedQuestion)) return false;
  return true;
}

void Tmainform::FormDestroy() {
  if (!production_list) return;
  const int count = production_list->Count();
  for (int i = 0; i < count; ++i) production_list->FreeRecord(production_list->At(i));
  production_list.reset();
}

}  // namespace discat
