// discat-convert's import beside a running Discat: the import holds the folder's lock while it
// writes, so a window that closes meanwhile waits for it and is then asked before it overwrites
// the imported lines, and a window that starts meanwhile leaves the import's temporary file alone.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/StringStreams.h"
#include "convert/ConvertCommand.h"
#include "window/WindowFixture.h"

namespace discat::testing {
namespace {

using namespace std::chrono_literals;
using toolkit::Answer;

const std::string kSaveQuestion = "Do you want to save current state of Discat?";
const std::string kChangedQuestion =
    "discat.lst was changed by another program since it was loaded. Do you want to overwrite it?";
const std::string kWaiting = "  Waiting for another copy of Discat to finish saving discat.lst...";

// Waits until done says so, for 10 s at most.
template <typename Done>
void WaitUntil(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
}

// An import on a thread of its own, paused at its first write (its temporary file begun, the
// folder's lock held) until the test lets it go on.
struct PausedImport {
  std::atomic<bool> writing{false};
  std::atomic<bool> go{false};
  int status = -1;
  std::string errors;
  std::thread thread;
};
PausedImport* g_import = nullptr;

FileCalls PausingCalls() {
  FileCalls calls = FileCalls::System();
  calls.write = [](int fd, const void* buffer, size_t count) {
    if (!g_import->writing) {
      g_import->writing = true;
      WaitUntil([] { return g_import->go.load(); });
    }
    return ::write(fd, buffer, count);
  };
  return calls;
}

class ImportBesideWindowTest : public WindowTest {
 protected:
  void TearDown() override {
    if (import_.thread.joinable()) {
      import_.go = true;
      import_.thread.join();
    }
    g_import = nullptr;
    WindowTest::TearDown();
  }

  // Starts an append of the line "Imported" and waits until it writes.
  void StartImport() {
    const std::string csv = (folder_ / "new.csv").string();
    test::WriteFile(csv, "Demo name,Group,Disk ID,Size,Comment\r\nImported,G,D9,9K,c\r\n");
    g_import = &import_;
    static const FileCalls pausing = PausingCalls();
    import_.thread = std::thread([this, csv] {
      StringSource input("");
      StringSink output;
      std::ostringstream errors;
      convert::Console console{input, output, errors};
      import_.status =
          convert::RunConvert({"import", "--append", csv, ListFile()}, console, pausing);
      import_.errors = errors.str();
    });
    WaitUntil([this] { return import_.writing.load(); });
    ASSERT_TRUE(import_.writing);
  }

  void FinishImport() {
    import_.go = true;
    import_.thread.join();
  }

  static std::vector<Line> WithImported(std::vector<Line> lines) {
    lines.push_back({"Imported", "G", "D9", "9K", "c"});
    return lines;
  }

  PausedImport import_;
};

// Without the import's lock the window saved at once and the import's rename then put the old
// lines back over the window's save, which was lost unseen.
TEST_F(ImportBesideWindowTest, AWindowClosingDuringAnImportWaitsThenIsAsked) {
  const std::vector<Line> lines = SampleLines(5);
  OpenWith(lines);
  ProductionRecord* first = form_->production_list->At(0);
  form_->production_list->Remove(0);
  form_->production_list->FreeRecord(first);
  form_->list_changed = 1;
  StartImport();
  std::vector<std::string> status;
  form_->StatusBar1->OnTextSet([&](std::string_view text) {
    status.emplace_back(text);
    if (text == kWaiting) import_.go = true;
  });

  boxes_.Answer(Answer::kYes);
  boxes_.Answer(Answer::kNo);
  const bool closed = Close();
  FinishImport();

  EXPECT_EQ(import_.status, 0);
  EXPECT_EQ(import_.errors, "");
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.front(), kWaiting);
  EXPECT_EQ(boxes_.Texts(BoxKind::kConfirm),
            (std::vector<std::string>{kSaveQuestion, kChangedQuestion}));
  EXPECT_EQ(ReadListBytes(), RecordBytes(WithImported(lines)));
  ASSERT_FALSE(closed);
  EXPECT_EQ(form_->list_changed, 1);
}

// Without the lock, the window's start took the import's temporary file for a leftover of a
// killed save and removed it: the import failed with "discat.lst: File not found.".
TEST_F(ImportBesideWindowTest, AWindowStartedDuringAnImportLeavesItsTemporaryFile) {
  const std::vector<Line> lines = SampleLines(3);
  WriteListFile(lines);
  StartImport();

  Open();
  FinishImport();

  EXPECT_EQ(boxes_.shown.size(), 0u);
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Demo 1", "Demo 2", "Demo 3"}));
  EXPECT_EQ(import_.errors, "");
  EXPECT_EQ(import_.status, 0);
  EXPECT_EQ(ReadListBytes(), RecordBytes(WithImported(lines)));
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    files.push_back(entry.path().filename());
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"discat.lst", "new.csv"}));
}

}  // namespace
}  // namespace discat::testing
