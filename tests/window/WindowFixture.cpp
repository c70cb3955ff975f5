/*
 * Implements the window test helpers: ScriptedBoxes logs each box in shown and runs while_open
 * before it returns, and Confirm answers from its script. MakeRecord and RecordBytes turn Lines
 * into the list file's raw record bytes, which WindowTest writes before creating the Tmainform
 * over that file with boxes_. Row and ShownNames read the grid back, and RunCommand, PressKey and
 * ApplyFilter drive the form.
 */
#include "window/WindowFixture.h"

#include <QApplication>
#include <QTableView>
#include <QTest>
#include <cstring>
#include <fstream>
#include <sstream>

namespace discat::testing {

void ScriptedBoxes::Information(std::string_view text) {
  shown.push_back({BoxKind::kInformation, std::string(text)});
  if (while_open) while_open();
}

// The default answer is only recorded; with an empty script the answer is kNo whatever the
// default.
toolkit::Answer ScriptedBoxes::Confirm(std::string_view text, toolkit::Answer default_answer) {
  shown.push_back({BoxKind::kConfirm, std::string(text), default_answer});
  if (while_open) while_open();
  if (answers.empty()) return toolkit::Answer::kNo;
  const toolkit::Answer answer = answers.front();
  answers.pop_front();
  return answer;
}

void ScriptedBoxes::ErrorReport(std::string_view text) {
  shown.push_back({BoxKind::kErrorReport, std::string(text)});
  if (while_open) while_open();
}

std::vector<std::string> ScriptedBoxes::Texts(BoxKind kind) const {
  std::vector<std::string> texts;
  for (const ShownBox& box : shown) {
    if (box.kind == kind) texts.push_back(box.text);
  }
  return texts;
}

ProductionRecord MakeRecord(const Line& line) {
  ProductionRecord record;
  // Zeroing the whole record, padding included, before copying the texts makes RecordBytes give
  // the same bytes for the same lines.
  std::memset(&record, 0, sizeof record);
  CopyLineTexts(record, {line.demo_name, line.group, line.disk_id, line.size, line.comment});
  record.shown = 1;
  return record;
}

const std::vector<Line>& FiveLines() {
  static const std::vector<Line> lines = {
      {"Frozen Kalsar", "Banal Crew", "A1", "100", "Amiga demo"},
      {"Neon Tex", "Lunar Labs", "A2", "200", "music disk"},
      {"Silent Mor", "Party Stuff", "A3", "300", ""},
      {"Wild Ulnox", "Banal Crew", "B1", "400", "demo collection"},
      {"Paper Dor", "Cobalt Team", "B2", "500", "polish magazine"},
  };
  return lines;
}

std::vector<Line> SampleLines(int count) {
  std::vector<Line> lines;
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    // For example, i = 3 gives "Demo 3", "Group 3", "D3", "3K", "comment 3".
    lines.push_back({"Demo " + n, "Group " + n, "D" + n, n + "K", "comment " + n});
  }
  return lines;
}

std::string RecordBytes(const std::vector<Line>& lines) {
  std::string bytes;
  for (const Line& line : lines) {
    const ProductionRecord record = MakeRecord(line);
    // Records are appended back to back, so n lines make n * sizeof(ProductionRecord) bytes.
    bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
  }
  return bytes;
}

void RunCommand(Tmainform& form, void (Tmainform::*command)()) {
  // Commands go through Guard().Run, as the header says the pop-up menu runs them.
  form.Guard().Run([&form, command] { (form.*command)(); });
}

void PressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  // Focus is set and pending events are processed before the key is typed; the assertion stops
  // here if the widget never got the focus.
  widget->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  ASSERT_TRUE(widget->hasFocus());
  QTest::keyClick(widget, key, modifiers);
}

void ApplyFilter(Tmainform& form, const std::function<void(FilterBar&)>& set) {
  PressKey(ViewOf(*form.discat), Qt::Key_S, Qt::ControlModifier);
  // A failed ASSERT only returns from this helper, so the calling test carries on unless it checks
  // for failures.
  ASSERT_TRUE(form.filter_bar.CoolBar2->Visible());
  set(form.filter_bar);
  form.filter_bar.Button1->Click();
}

void WindowTest::TearDown() {
  form_.reset();
}

void WindowTest::WriteListFile(const std::vector<Line>& lines) {
  WriteListBytes(RecordBytes(lines));
}

void WindowTest::WriteListBytes(const std::string& bytes) {
  // trunc drops whatever an earlier write left in the file.
  std::ofstream file(ListFile(), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string WindowTest::ReadListBytes() const {
  std::ifstream file(ListFile(), std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

Tmainform& WindowTest::Open() {
  form_ = std::make_unique<Tmainform>(boxes_, ListFile());
  return *form_;
}

Tmainform& WindowTest::OpenWith(const std::vector<Line>& lines) {
  WriteListFile(lines);
  return Open();
}

bool WindowTest::Close() {
  // form_ is released only when the window accepted the close, so a refused close leaves the form
  // for further checks.
  const bool closed = WindowOf(form_->Window()).close();
  if (closed) form_.reset();
  return closed;
}

std::string WindowTest::Row(int row) const {
  std::string text;
  // Six columns joined, so a row of empty cells reads "|||||".
  for (int column = 0; column < 6; ++column) {
    if (column > 0) text += '|';
    text += form_->discat->Cell(column, row);
  }
  return text;
}

void WindowTest::SetEdits(const Line& line) {
  form_->edit_bar.Edit1->SetText(line.demo_name);
  form_->edit_bar.Edit2->SetText(line.group);
  form_->edit_bar.Edit3->SetText(line.disk_id);
  form_->edit_bar.Edit4->SetText(line.size);
  form_->edit_bar.Edit5->SetText(line.comment);
}

std::vector<std::string> WindowTest::ShownNames() const {
  std::vector<std::string> names;
  // Row 0 is skipped and the names come from column 1.
  for (int row = 1; row < form_->discat->RowCount(); ++row) {
    names.push_back(form_->discat->Cell(1, row));
  }
  return names;
}

}  // namespace discat::testing
