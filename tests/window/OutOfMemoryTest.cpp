// Running out of memory in every step that fills or changes many rows: the load, a sort's fill, a
// filter's fill, an insertion and the save. Whatever fails, the grid and its
// view agree, the grid holds the catalogue's lines or only its header and a blank row, the window
// goes on working and its close still asks before it saves. Real limits on the address space hit
// a million-line catalogue at many points; the allocation seam hits each step at each of its
// large allocations in turn.
#include <sys/wait.h>

#include <QAbstractItemModel>
#include <QTableView>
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
  return form.discat->View()->model()->rowCount();
}

bool ShowsOnlyABlankRow(const Tmainform& form) {
  if (form.discat->RowCount() != 2) return false;
  for (int column = 0; column < toolkit::GridCells::kColumns; ++column) {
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
    for (int column = 0; column < toolkit::GridCells::kColumns; ++column) {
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
};

// Demo names with a 1 in them: most lines.
void FilterNamesWithAOne(Tmainform& form) {
  RunCommand(form, &Tmainform::Setfilters1Click);
  form.fl_name->SetChecked(true);
  form.fl_ed_name->SetText("1");
}

const SeamStep kSeamSteps[] = {
    {"sort", [](Tmainform&) {}, [](Tmainform& form) { RunCommand(form, &Tmainform::Name1Click); },
     kLines},
    {"filter", FilterNamesWithAOne, [](Tmainform& form) { form.Button1->Click(); }, kLines},
    {"every line again",
     [](Tmainform& form) {
       FilterNamesWithAOne(form);
       form.Button1->Click();
       RunCommand(form, &Tmainform::Setfilters1Click);
       form.fl_name->SetChecked(false);
     },
     [](Tmainform& form) { form.Button1->Click(); }, kLines},
    {"insertion",
     [](Tmainform& form) {
       form.discat->SetCurrentRow(kMiddle);
       RunCommand(form, &Tmainform::Insertline1Click);
       form.Edit1->SetText("Inserted");
     },
     [](Tmainform& form) { form.Button3->Click(); }, kLines + 1},
};

void PrintTo(const SeamStep& step, std::ostream* out) {
  *out << step.name;
}

class OutOfMemorySeamTest : public WindowTest, public ::testing::WithParamInterface<SeamStep> {};

// The step runs with its first large allocation failing, then its second, and so on, until it
// goes through.
TEST_P(OutOfMemorySeamTest, EveryFailedAllocationLeavesAGridThatMatchesAndAWindowThatWorks) {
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
    if (went_through) {
      EXPECT_TRUE(GridShowsTheCatalogue(form));
    } else {
      EXPECT_TRUE(GridShowsTheCatalogue(form) || ShowsOnlyABlankRow(form));
    }
    const int lines = form.production_list->Count();
    EXPECT_TRUE(lines == kLines || lines == step.lines_when_done) << lines << " lines";

    // The window goes on: a sort fills the grid with every shown line again.
    boxes_.shown.clear();
    RunCommand(form, &Tmainform::Name1Click);
    EXPECT_TRUE(boxes_.shown.empty());
    EXPECT_TRUE(GridShowsTheCatalogue(form));
    EXPECT_EQ(ViewRows(form), form.discat->RowCount() - 1);
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_TRUE(went_through) << "the step never went through";
  EXPECT_GT(failures_reported, 0) << "no allocation of the step failed";
}

INSTANTIATE_TEST_SUITE_P(Steps, OutOfMemorySeamTest, ::testing::ValuesIn(kSeamSteps),
                         [](const ::testing::TestParamInfo<SeamStep>& step_info) {
                           std::string name;
                           for (const char* c = step_info.param.name; *c != '\0'; ++c) {
                             if (*c != ' ') name += *c;
                           }
                           return name;
                         });

// After a fill that ran out of memory the grid shows a blank row while the catalogue keeps its
// lines: "Delete line" shows the lines again and deletes nothing, so that no line goes unseen;
// find and edit work on the lines filled again.
class FailedFillTest : public WindowTest {};

TEST_F(FailedFillTest, TheLinesComeBackBeforeOneIsDeleted) {
  if (!AllocationSeamAvailable()) GTEST_SKIP() << "the address sanitizer has its operator new";
  Tmainform& form = OpenWith(LongLines());
  for (int nth = 0; nth < 100 && !ShowsOnlyABlankRow(form); ++nth) {
    FailLargeAllocationsFrom(nth);
    RunCommand(form, &Tmainform::Name1Click);
    StopFailingAllocations();
  }
  ASSERT_TRUE(ShowsOnlyABlankRow(form)) << "no failed fill left the blank row";
  ASSERT_EQ(form.production_list->Count(), kLines);

  RunCommand(form, &Tmainform::Deleteline1Click);
  EXPECT_EQ(form.production_list->Count(), kLines);
  EXPECT_TRUE(GridShowsTheCatalogue(form));
  const std::string second = form.discat->Cell(1, 2);
  RunCommand(form, &Tmainform::Deleteline1Click);
  EXPECT_EQ(form.production_list->Count(), kLines - 1);
  EXPECT_EQ(form.discat->Cell(1, 1), second);
  EXPECT_TRUE(GridShowsTheCatalogue(form));
}

// A copy of Discat capped at the given megabytes of address space, on its own copy of a million
// lines, opens, sorts, filters, shows every line again, inserts a line and closes, saving.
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
  }
  // The caps reach from too little memory to enough.
  EXPECT_GT(caps_with_failures, 0);
  EXPECT_GT(caps_without, 0);
}

}  // namespace
}  // namespace discat::testing
