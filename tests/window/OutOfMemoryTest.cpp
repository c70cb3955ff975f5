// Running out of memory in every step that fills or changes many rows: the load, a sort and its
// fill, a filter's fill, an insertion and the save. Whatever fails leaves the lines and the grid
// as they were: the grid and its view agree, the grid shows the catalogue's shown lines, every
// command then acts on the line that the selected row shows, and the window's close still asks
// before it saves. Real limits on the address space hit
// a million-line catalogue at many points; the allocation seam hits each step at each of its
// large allocations in turn.
#include <sys/wait.h>

#include <QAbstractItemModel>
#include <QTableView>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "SampleCatalogue.h"
#include "window/AllocationSeam.h"
#include "window/ChildProcess.h"
#include "window/WindowFixture.h"

namespace discat::testing {
namespace {

namespace fs = std::filesystem;

const std::string kOutOfMemory = "Out of memory.";
const std::string kSaveQuestion(messages::kSaveQuestion);

int ViewRows(const Tmainform& form) {
  return ViewOf(*form.discat)->model()->rowCount();
}

bool ShowsOnlyABlankRow(const Tmainform& form) {
  if (form.discat->RowCount() != 2) return false;
  for (int column = 0; column < toolkit::StringGrid::kColumns; ++column) {
    if (!form.discat->Cell(column, 1).empty()) return false;
  }
  return true;
}

// Row by row, the grid shows the catalogue's shown lines, numbered, and nothing else.
::testing::AssertionResult GridShowsTheCatalogue(const Tmainform& form) {
  int row = 0;
  for (const ProductionRecord* record : form.production_list->Entries()) {
    if (record->shown != 1) continue;
    ++row;
    if (row >= form.discat->RowCount()) {
      return ::testing::AssertionFailure() << "the grid ends before line " << row;
    }
    const std::vector<std::string> expected = {std::to_string(row),
                                               std::string(record->demo_name.View()),
                                               std::string(record->group.View()),
                                               std::string(record->disk_id.View()),
                                               std::string(record->size.View()),
                                               std::string(record->comment.View())};
    for (int column = 0; column < toolkit::StringGrid::kColumns; ++column) {
      if (form.discat->Cell(column, row) != expected[static_cast<std::size_t>(column)]) {
        return ::testing::AssertionFailure() << "row " << row << " column " << column << " shows \""
                                             << form.discat->Cell(column, row) << "\"";
      }
    }
  }
  if (row == 0) {
    return ShowsOnlyABlankRow(form) ? ::testing::AssertionSuccess()
                                    : ::testing::AssertionFailure() << "no blank row";
  }
  if (form.discat->RowCount() != row + 1) {
    return ::testing::AssertionFailure()
           << "the grid has " << form.discat->RowCount() - 1 << " rows for " << row << " lines";
  }
  return ::testing::AssertionSuccess();
}

constexpr int kLines = 60000;
constexpr int kMiddle = kLines / 2;

// Lines of about 230 bytes, so that every fill of the grid needs new room for its texts.
std::vector<Line> LongLines() {
  std::vector<Line> lines;
  for (int i = 1; i <= kLines; ++i) {
    const std::string number = std::to_string(i);
    lines.push_back({"Demo " + number + std::string(60, 'd'),
                     "Group " + number + std::string(60, 'g'), "D" + number, "1K",
                     "comment " + number + std::string(60, 'c')});
  }
  return lines;
}

struct SeamStep {
  const char* name;
  // Brings the window to the step, with every allocation working.
  std::function<void(Tmainform&)> prepare;
  std::function<void(Tmainform&)> act;
  // The catalogue's lines after the step, when it went through.
  int lines_when_done;
  // Whether the step takes large allocations at all; showing every line again needs none.
  bool needs_memory = true;
};

// Demo names with a 1 in them: most lines.
void FilterNamesWithAOne(Tmainform& form) {
  RunCommand(form, &Tmainform::Setfilters1Click);
  form.filter_bar.fl_name->SetChecked(true);
  form.filter_bar.fl_ed_name->SetText("1");
}

void SortByName(Tmainform& form) {
  RunCommand(form, &Tmainform::Name1Click);
}

void PressFilterOk(Tmainform& form) {
  form.filter_bar.Button1->Click();
}

const SeamStep kSeamSteps[] = {
    {"sort", [](Tmainform&) {}, SortByName, kLines},
    {"filter", FilterNamesWithAOne, PressFilterOk, kLines},
    {"sort while filtered",
     [](Tmainform& form) {
       FilterNamesWithAOne(form);
       form.filter_bar.Button1->Click();
     },
     SortByName, kLines},
    {"every line again",
     [](Tmainform& form) {
       FilterNamesWithAOne(form);
       form.filter_bar.Button1->Click();
       RunCommand(form, &Tmainform::Setfilters1Click);
       form.filter_bar.fl_name->SetChecked(false);
     },
     PressFilterOk, kLines, /*needs_memory=*/false},
    {"insertion",
     [](Tmainform& form) {
       // The list has no room left for another entry, so the insertion must grow it.
       form.production_list->Entries().shrink_to_fit();
       form.discat->SetCurrentRow(kMiddle);
       RunCommand(form, &Tmainform::Insertline1Click);
       form.edit_bar.Edit1->SetText("Inserted");
     },
     [](Tmainform& form) { form.edit_bar.Button3->Click(); }, kLines + 1},
};

void PrintTo(const SeamStep& step, std::ostream* out) {
  *out << step.name;
}

std::string TestName(const char* name) {
  std::string test_name;
  for (const char* c = name; *c != '\0'; ++c) {
    if (*c != ' ') test_name += *c;
  }
  return test_name;
}

class OutOfMemorySeamTest : public WindowTest, public ::testing::WithParamInterface<SeamStep> {};

// The step runs with its first large allocation failing, then its second, and so on, until it
// goes through.
TEST_P(OutOfMemorySeamTest, EveryFailedAllocationLeavesTheLinesAndTheGridAsTheyWere) {
  if (!AllocationSeamAvailable()) GTEST_SKIP() << "the address sanitizer has its operator new";
  const SeamStep& step = GetParam();
  WriteListFile(LongLines());
  int failures_reported = 0;
  bool went_through = false;
  for (int nth = 0; nth < 100 && !went_through; ++nth) {
    SCOPED_TRACE("large allocation " + std::to_string(nth) + " fails");
    boxes_.shown.clear();
    Tmainform& form = Open();
    step.prepare(form);
    ASSERT_TRUE(boxes_.shown.empty());
    const std::string header = Row(0);
    const std::vector<std::string> names_before = ShownNames();

    FailLargeAllocationsFrom(nth);
    step.act(form);
    StopFailingAllocations();
    went_through = LargeAllocationsAsked() <= nth;

    const std::vector<std::string> reports = boxes_.Texts(BoxKind::kErrorReport);
    EXPECT_EQ(reports.size(), went_through ? 0u : 1u);
    if (!reports.empty()) {
      EXPECT_EQ(reports[0], kOutOfMemory);
      ++failures_reported;
    }
    EXPECT_EQ(ViewRows(form), form.discat->RowCount() - 1);
    EXPECT_EQ(Row(0), header);
    EXPECT_TRUE(GridShowsTheCatalogue(form));
    const int lines = form.production_list->Count();
    EXPECT_EQ(lines, went_through ? step.lines_when_done : kLines);
    if (!went_through) {
      EXPECT_EQ(ShownNames(), names_before);
    }

    // The window goes on: a sort fills the grid with every shown line again.
    boxes_.shown.clear();
    RunCommand(form, &Tmainform::Name1Click);
    EXPECT_TRUE(boxes_.shown.empty());
    EXPECT_TRUE(GridShowsTheCatalogue(form));
    EXPECT_EQ(ViewRows(form), form.discat->RowCount() - 1);
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_TRUE(went_through) << "the step never went through";
  if (step.needs_memory) {
    EXPECT_GT(failures_reported, 0) << "no allocation of the step failed";
  } else {
    EXPECT_EQ(failures_reported, 0) << "the step needs no memory, yet failed";
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, OutOfMemorySeamTest, ::testing::ValuesIn(kSeamSteps),
                         [](const ::testing::TestParamInfo<SeamStep>& step_info) {
                           return TestName(step_info.param.name);
                         });

// After a fill that ran out of memory at any of its allocations, each command acts on the line
// that the selected row shows, or refuses as it would have before: no command reads, changes or
// deletes a line that the grid does not show.
struct AfterCommand {
  const char* name;
  // Runs the command with row 3 selected; checks what it did against the texts that row showed.
  std::function<void(Tmainform&, const std::string& selected_name)> act_and_check;
};

std::vector<std::string> ListNames(const Tmainform& form) {
  std::vector<std::string> names;
  for (const ProductionRecord* record : form.production_list->Entries()) {
    names.emplace_back(record->demo_name.View());
  }
  return names;
}

const AfterCommand kAfterCommands[] = {
    {"delete line",
     [](Tmainform& form, const std::string& selected_name) {
       const std::vector<std::string> before = ListNames(form);
       RunCommand(form, &Tmainform::Deleteline1Click);
       const std::vector<std::string> after = ListNames(form);
       if (form.filter_bar.filters_off != 1) {
         EXPECT_EQ(after, before);
         return;
       }
       ASSERT_EQ(after.size() + 1, before.size());
       const auto gone = std::mismatch(after.begin(), after.end(), before.begin()).second;
       EXPECT_EQ(*gone, selected_name);
     }},
    {"edit line",
     [](Tmainform& form, const std::string& selected_name) {
       RunCommand(form, &Tmainform::Loadlist1Click);
       if (form.filter_bar.filters_off != 1) {
         EXPECT_FALSE(form.edit_bar.CoolBar3->Visible());
         return;
       }
       EXPECT_EQ(form.edit_bar.Edit1->Text(), selected_name);
       form.edit_bar.Edit5->SetText("edited");
       form.edit_bar.Button3->Click();
       EXPECT_EQ(form.discat->Cell(5, 3), "edited");
       EXPECT_EQ(form.discat->Cell(1, 3), selected_name);
     }},
    {"insert line",
     [](Tmainform& form, const std::string& selected_name) {
       RunCommand(form, &Tmainform::Insertline1Click);
       form.edit_bar.Edit1->SetText("Inserted");
       form.edit_bar.Button3->Click();
       if (form.filter_bar.filters_off != 1) return;
       EXPECT_EQ(form.discat->Cell(1, 3), "Inserted");
       EXPECT_EQ(form.discat->Cell(1, 4), selected_name);
     }},
    {"find",
     [](Tmainform& form, const std::string& selected_name) {
       form.discat->SetCurrentRow(1);
       form.find_bar.ck_demo->SetChecked(true);
       form.find_bar.txt_ed->SetText(selected_name);
       form.find_bar.ToolButton1->Click();
       EXPECT_EQ(form.discat->SelectedRow(), 3);
     }},
    {"sort", [](Tmainform& form, const std::string&) { SortByName(form); }},
};

struct FailedFillAndCommand {
  const SeamStep* fill;
  const AfterCommand* command;
};

void PrintTo(const FailedFillAndCommand& param, std::ostream* out) {
  *out << param.fill->name << ", then " << param.command->name;
}

std::vector<FailedFillAndCommand> FailedFillsAndCommands() {
  std::vector<FailedFillAndCommand> params;
  for (const SeamStep& step : kSeamSteps) {
    if (std::string(step.name) == "insertion" || !step.needs_memory) continue;
    for (const AfterCommand& command : kAfterCommands) params.push_back({&step, &command});
  }
  return params;
}

class FailedFillTest : public WindowTest,
                       public ::testing::WithParamInterface<FailedFillAndCommand> {};

TEST_P(FailedFillTest, EveryCommandActsOnTheLineItsSelectedRowShows) {
  if (!AllocationSeamAvailable()) GTEST_SKIP() << "the address sanitizer has its operator new";
  const SeamStep& fill = *GetParam().fill;
  WriteListFile(LongLines());
  bool went_through = false;
  for (int nth = 0; nth < 100 && !went_through; ++nth) {
    SCOPED_TRACE("large allocation " + std::to_string(nth) + " fails");
    boxes_.shown.clear();
    Tmainform& form = Open();
    fill.prepare(form);
    FailLargeAllocationsFrom(nth);
    fill.act(form);
    StopFailingAllocations();
    went_through = LargeAllocationsAsked() <= nth;
    ASSERT_TRUE(GridShowsTheCatalogue(form));

    form.discat->SetCurrentRow(3);
    const std::string selected_name = form.discat->Cell(1, 3);
    GetParam().command->act_and_check(form, selected_name);
    EXPECT_TRUE(GridShowsTheCatalogue(form));
    EXPECT_EQ(ViewRows(form), form.discat->RowCount() - 1);
    if (::testing::Test::HasFailure()) break;
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, FailedFillTest, ::testing::ValuesIn(FailedFillsAndCommands()),
                         [](const ::testing::TestParamInfo<FailedFillAndCommand>& param_info) {
                           return TestName(param_info.param.fill->name) + "_then_" +
                                  TestName(param_info.param.command->name);
                         });

// A copy of Discat capped at the given megabytes of address space, on its own copy of a million
// lines, opens, sorts, filters, shows every line again, inserts a line and closes, saving. No cap
// hangs or crashes it, and the list file keeps every line.
class AddressSpaceCapTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    catalogue_ = new TemporaryFolder();
    sample::WriteSampleFile((catalogue_->Path() / "discat.lst").string(), 1000000);
  }
  static void TearDownTestSuite() {
    delete catalogue_;
    catalogue_ = nullptr;
  }

  static TemporaryFolder* catalogue_;
};

TemporaryFolder* AddressSpaceCapTest::catalogue_ = nullptr;

constexpr int kCapsInMegabytes[] = {300, 350, 400, 450, 500, 550, 600, 700, 800, 900};

TEST_F(AddressSpaceCapTest, NoCapCrashesTheWindowOrLeavesAGridAndAViewThatDisagree) {
  if (!AllocationSeamAvailable()) {
    GTEST_SKIP() << "the address sanitizer reserves more address space than any cap";
  }
  const std::string too_large = "discat.lst is too large: its 1000000 lines";
  int caps_with_failures = 0;
  int caps_without = 0;
  for (const int cap : kCapsInMegabytes) {
    SCOPED_TRACE(std::to_string(cap) + " MB");
    const TemporaryFolder folder;
    const fs::path list = folder.Path() / "discat.lst";
    fs::copy_file(catalogue_->Path() / "discat.lst", list);

    ChildProcess child = ChildProcess::Role("out-of-memory", {list.string(), std::to_string(cap)});
    std::vector<std::string> boxes;
    int steps = 0;
    for (std::string line = child.ReadLine(120s); !line.empty() && line != "end";
         line = child.ReadLine(120s)) {
      if (line.starts_with("box: ")) {
        boxes.push_back(line.substr(5));
        continue;
      }
      int grid = -1;
      int view = -2;
      char step[32] = {};
      if (std::sscanf(line.c_str(), "%31[^:]: grid %d view %d", step, &grid, &view) == 3) {
        ++steps;
        EXPECT_EQ(grid, view) << line;
      }
    }
    const std::optional<int> status = child.Wait(120s);
    ASSERT_TRUE(status.has_value()) << "the window did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << (WIFSIGNALED(*status) ? "ended by signal " + std::to_string(WTERMSIG(*status))
                                 : "exit status " + std::to_string(WEXITSTATUS(*status)));
    EXPECT_EQ(steps, 5);

    bool failed = false;
    bool asked_to_save = false;
    for (const std::string& text : boxes) {
      if (text == kSaveQuestion) {
        asked_to_save = true;
      } else if (text == kOutOfMemory || text.starts_with(too_large)) {
        failed = true;
      } else if (text != messages::kPartlyLoadedQuestion) {
        ADD_FAILURE() << "box: " << text;
      }
    }
    EXPECT_TRUE(asked_to_save);
    (failed ? caps_with_failures : caps_without)++;

    // The save, done or not, left one whole list file and nothing else.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
      names.push_back(entry.path().filename());
    }
    EXPECT_EQ(names, std::vector<std::string>{"discat.lst"});
    EXPECT_EQ(fs::file_size(list) % sizeof(ProductionRecord), 0u);
    // Every line is kept: the file holds the million lines, and the inserted one when it went in.
    const auto lines_saved = fs::file_size(list) / sizeof(ProductionRecord);
    EXPECT_TRUE(lines_saved == 1000000 || lines_saved == 1000001) << lines_saved << " lines";
  }
  // The caps reach from too little memory to enough.
  EXPECT_GT(caps_with_failures, 0);
  EXPECT_GT(caps_without, 0);
}

}  // namespace
}  // namespace discat::testing
