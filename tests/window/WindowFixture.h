// Helpers for window tests: scripted message boxes, a temporary folder with a list file, a window
// over it, and the user's verbs: opening a catalogue, running a command, typing a key into a
// control, applying a filter through the filter bar's controls.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/ProductionRecord.h"
#include "support/TestFiles.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/qt/QtAccess.h"
#include "window/Unit1.h"

namespace discat::testing {

enum class BoxKind { kInformation, kConfirm, kErrorReport };

struct ShownBox {
  BoxKind kind;
  std::string text;
  toolkit::Answer default_answer = toolkit::Answer::kYes;
};

// Records every box and answers confirmations from a script ("&No" once the script runs out).
class ScriptedBoxes : public toolkit::MessageBoxes {
 public:
  void Information(std::string_view text) override;
  toolkit::Answer Confirm(std::string_view text, toolkit::Answer default_answer) override;
  void ErrorReport(std::string_view text) override;

  void Answer(toolkit::Answer answer) { answers.push_back(answer); }
  // The texts of the boxes shown so far, of one kind.
  std::vector<std::string> Texts(BoxKind kind) const;

  std::vector<ShownBox> shown;
  std::deque<toolkit::Answer> answers;
  // Runs while a box is "open", for tests that act behind the user's back.
  std::function<void()> while_open;
};

// A line of the catalogue as the tests write it.
struct Line {
  std::string demo_name;
  std::string group;
  std::string disk_id;
  std::string size;
  std::string comment;
};

ProductionRecord MakeRecord(const Line& line);
// Five lines of three groups and several categories, for the filter and grid model tests.
const std::vector<Line>& FiveLines();
// Lines "Demo 1", "Group 1", "D1", "1K", "comment 1" and so on.
std::vector<Line> SampleLines(int count);
std::string RecordBytes(const std::vector<Line>& lines);

// A new empty folder, removed with all it holds when the object goes, also when a test took the
// rights away from it or its files.
using TemporaryFolder = test::TempFolder;

// Runs a command as the pop-up menu runs it: inside the handler guard.
void RunCommand(Tmainform& form, void (Tmainform::*command)());
// Gives the widget the focus, as the user's click would, and types the key there.
void PressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Opens the filter bar with Ctrl+S from the grid, lets set tick its boxes and fill its texts, and
// presses "OK".
void ApplyFilter(Tmainform& form, const std::function<void(FilterBar&)>& set);

class WindowTest : public ::testing::Test {
 protected:
  void TearDown() override;

  std::string ListFile() const { return (folder_ / "discat.lst").string(); }
  void WriteListFile(const std::vector<Line>& lines);
  void WriteListBytes(const std::string& bytes);
  std::string ReadListBytes() const;
  // Creates the window over the folder's list file.
  Tmainform& Open();
  // Writes the lines into the list file and creates the window over it.
  Tmainform& OpenWith(const std::vector<Line>& lines);
  void Run(void (Tmainform::*command)()) { RunCommand(*form_, command); }
  // Closes the window as the user would; true when it closed.
  bool Close();
  // The texts of a grid row, columns 0 to 5, joined with '|'.
  std::string Row(int row) const;
  // Puts the line's texts into the edit bar's fields.
  void SetEdits(const Line& line);
  // The demo names shown in the grid, rows 1 to the last.
  std::vector<std::string> ShownNames() const;

  TemporaryFolder temporary_;
  const std::filesystem::path& folder_ = temporary_.Path();
  ScriptedBoxes boxes_;
  std::unique_ptr<Tmainform> form_;
};

}  // namespace discat::testing
