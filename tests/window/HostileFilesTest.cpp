// Hostile list files, failing disks and a second copy of Discat on the same folder: whatever
// "discat.lst" turns out to be and whichever step of a save fails, the user gets one error report
// with a clear text, the window stays usable, and the file on disk is never lost.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/TestFiles.h"
#include "window/WindowFixture.h"

namespace discat::testing {
namespace {

namespace fs = std::filesystem;
using toolkit::Answer;

const std::string kNotARegularFile =
    "discat.lst is not a regular file: it cannot be read or written as a catalogue.";
const std::string kSaveQuestion = "Do you want to save current state of Discat?";

std::vector<std::string> DemoNames(const Tmainform& form) {
  std::vector<std::string> names;
  for (const ProductionRecord* record : form.production_list->Entries()) {
    names.emplace_back(record->demo_name.View());
  }
  return names;
}

std::vector<std::string> DemoNames(const std::vector<Line>& lines) {
  std::vector<std::string> names;
  for (const Line& line : lines) names.push_back(line.demo_name);
  return names;
}

// Changes a line of the catalogue as the edit bar's OK would; returns what a save must write.
std::vector<Line> ChangeALine(Tmainform& form, std::vector<Line> lines, int index,
                              const std::string& name) {
  CopyField(form.production_list->At(index)->demo_name, name);
  form.list_changed = 1;
  lines[static_cast<std::size_t>(index)].demo_name = name;
  return lines;
}

// Lowers a resource's soft limit for the life of the object.
class SoftLimit {
 public:
  SoftLimit(int resource, rlim_t value) : resource_(resource) {
    getrlimit(resource_, &old_);
    rlimit limit = old_;
    limit.rlim_cur = value;
    EXPECT_EQ(setrlimit(resource_, &limit), 0) << std::strerror(errno);
  }
  ~SoftLimit() { setrlimit(resource_, &old_); }
  SoftLimit(const SoftLimit&) = delete;
  SoftLimit& operator=(const SoftLimit&) = delete;

 private:
  int resource_;
  rlimit old_{};
};

// The lowest free descriptor: with it as the limit, no file can be opened.
rlim_t LowestFreeDescriptor() {
  const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  close(fd);
  return static_cast<rlim_t>(fd);
}

// Seams that fail one step of the save while g_fail_step is set: what a real disk does when it
// reports a write-back error at fsync or close, or a protected directory refuses the rename.
bool g_fail_step = false;

FileCalls WithFailingFsync() {
  FileCalls calls = FileCalls::System();
  calls.fsync = [](int fd) {
    if (!g_fail_step) return ::fsync(fd);
    errno = EIO;
    return -1;
  };
  return calls;
}

FileCalls WithFailingClose() {
  FileCalls calls = FileCalls::System();
  calls.close = [](int fd) {
    const int result = ::close(fd);
    if (!g_fail_step) return result;
    errno = EIO;
    return -1;
  };
  return calls;
}

FileCalls WithFailingRename() {
  FileCalls calls = FileCalls::System();
  calls.rename = [](const char* from, const char* to) {
    if (!g_fail_step) return ::rename(from, to);
    errno = EPERM;
    return -1;
  };
  return calls;
}

class HostileFilesTest : public WindowTest {
 protected:
  void TearDown() override {
    form_.reset();
    g_fail_step = false;
    UnmountFolder();
    WindowTest::TearDown();
  }

  Tmainform& OpenWith(const FileCalls& calls) {
    form_ = std::make_unique<Tmainform>(boxes_, ListFile(), calls);
    return *form_;
  }

  // Every file in the folder but the list file: a failed save must leave nothing behind.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path().filename() != "discat.lst") names.push_back(entry.path().filename());
    }
    return names;
  }

  // A list file four times the size of the computer's memory, sparse so that it costs no disk;
  // returns its size, or 0 when the file system cannot hold it.
  off_t MakeListFileLargerThanMemory() {
    const auto memory = static_cast<unsigned long long>(sysconf(_SC_PHYS_PAGES)) *
                        static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
    const auto size = static_cast<off_t>(memory * 4);
    WriteListBytes("");
    return truncate(ListFile().c_str(), size) == 0 ? size : 0;
  }

  // After a list file that could not be loaded: the blank row, commands work, and closing
  // without a change asks nothing and writes nothing.
  void ExpectUsableAndEmpty() {
    const std::size_t boxes = boxes_.shown.size();
    EXPECT_TRUE(WindowOf(form_->Window()).isVisible());
    EXPECT_EQ(form_->production_list->Count(), 0);
    EXPECT_EQ(form_->discat->RowCount(), 2);
    EXPECT_EQ(Row(1), "|||||");
    EXPECT_TRUE(form_->Guard().Run([this] { form_->FillGrid(); }));
    EXPECT_EQ(form_->StatusBar1->Text(), "  Total lines : 0");
    EXPECT_EQ(Row(1), "|||||");
    EXPECT_TRUE(Close());
    EXPECT_EQ(boxes_.shown.size(), boxes);
  }

  // Mounts an empty memory file system over the test folder, for failures that only a real file
  // system gives; returns why not when this process may not mount.
  std::string MountFolder(const std::string& options) {
    if (mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      return std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    }
    mounted_ = true;
    return "";
  }
  void RemountFolder(unsigned long flags, const std::string& options) {
    EXPECT_EQ(mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | flags, options.c_str()), 0)
        << std::strerror(errno);
  }
  void UnmountFolder() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
    mounted_ = false;
  }

  bool mounted_ = false;
};

TEST_F(HostileFilesTest, AListFileThatIsNoCatalogueGivesOneClearReportAndAUsableWindow) {
  const struct {
    const char* what;
    std::function<void(const std::string&)> make;
    std::string report;
  } cases[] = {
      // The failure table's text for a file that cannot be opened for writing.
      {"a directory", [](const std::string& path) { fs::create_directory(path); },
       "File access denied."},
      // Opening a FIFO for reading waits for a writer for ever.
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0666), 0); },
       kNotARegularFile},
      {"a Unix socket", test::MakeSocket, kNotARegularFile},
      // Reading /dev/zero never reaches an end.
      {"a link to /dev/zero",
       [](const std::string& path) { fs::create_symlink("/dev/zero", path); }, kNotARegularFile},
      {"a link to /dev/null",
       [](const std::string& path) { fs::create_symlink("/dev/null", path); }, kNotARegularFile},
      {"a dangling link",
       [](const std::string& path) { fs::create_symlink("gone/discat.lst", path); },
       "File not found."},
      {"a link to itself", [](const std::string& path) { fs::create_symlink("discat.lst", path); },
       "Invalid filename."},
      {"a file of mode 000",
       [this](const std::string& path) {
         WriteListFile(SampleLines(3));
         fs::permissions(path, fs::perms::none);
       },
       "File access denied."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(ListFile());
    c.make(ListFile());
    boxes_.shown.clear();
    alarm(20);  // a start that blocks ends the test program rather than hanging it
    Open();
    alarm(0);
    EXPECT_EQ(boxes_.Texts(BoxKind::kErrorReport), std::vector<std::string>{c.report});
    EXPECT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(form_->StatusBar1->Text(), " Hello! Load the list.");
    ExpectUsableAndEmpty();
  }
}

TEST_F(HostileFilesTest, AListFileOnAReadOnlyFileSystemIsReportedAtStart) {
  const std::string reason = MountFolder("size=1m");
  if (!reason.empty()) GTEST_SKIP() << reason;
  WriteListFile(SampleLines(3));
  RemountFolder(MS_RDONLY, "");
  Open();
  EXPECT_EQ(boxes_.Texts(BoxKind::kErrorReport), std::vector<std::string>{"File access denied."});
  EXPECT_EQ(boxes_.shown.size(), 1u);
  ExpectUsableAndEmpty();
  EXPECT_EQ(ReadListBytes(), RecordBytes(SampleLines(3)));
}

TEST_F(HostileFilesTest, AFileLargerThanMemoryIsRefusedBeforeALineIsRead) {
  const off_t size = MakeListFileLargerThanMemory();
  if (size == 0) GTEST_SKIP() << "no sparse file here: " << std::strerror(errno);
  static int reads;
  reads = 0;
  static FileCalls counting_reads = FileCalls::System();
  counting_reads.read = [](int fd, void* buffer, size_t count) {
    ++reads;
    return ::read(fd, buffer, count);
  };
  OpenWith(counting_reads);
  const long long lines = size / static_cast<off_t>(kRecordSize);
  EXPECT_EQ(boxes_.Texts(BoxKind::kErrorReport),
            std::vector<std::string>{"discat.lst is too large: its " + std::to_string(lines) +
                                     " lines do not fit into this computer's memory."});
  EXPECT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(reads, 0);
  ExpectUsableAndEmpty();
}

// The user may fix the file's trouble while the window is open and then add lines: a save would
// then put the few new lines in place of the whole catalogue on disk, so it asks first.
TEST_F(HostileFilesTest, ACatalogueThatFailedToLoadIsNotSavedOverTheFileWithoutAsking) {
  const struct {
    const char* what;
    std::function<bool()> make;  // false when the machine cannot make it
    std::function<void()> fix;
  } cases[] = {
      {"a file larger than memory", [this] { return MakeListFileLargerThanMemory() != 0; }, [] {}},
      {"a file of mode 000, readable again before the save",
       [this] {
         WriteListFile(SampleLines(10));
         fs::permissions(ListFile(), fs::perms::none);
         return true;
       },
       [this] { fs::permissions(ListFile(), fs::perms(0644)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.make()) continue;
    const FileStamp before = StampOf(ListFile());
    boxes_.shown.clear();
    Tmainform& form = Open();
    ASSERT_EQ(boxes_.Texts(BoxKind::kErrorReport).size(), 1u);
    c.fix();
    ProductionRecord* added = form.production_list->NewRecord();
    CopyLineTexts(*added, {"New line", "", "", "", ""});
    added->shown = 1;
    form.production_list->Add(added);
    form.list_changed = 1;
    boxes_.Answer(Answer::kYes);  // save?
    boxes_.Answer(Answer::kNo);   // replace the file with what was read?
    ASSERT_FALSE(Close());
    ASSERT_EQ(boxes_.Texts(BoxKind::kConfirm).size(), 2u);
    EXPECT_NE(boxes_.shown.back().text.find("could be read only in part"), std::string::npos);
    EXPECT_EQ(boxes_.shown.back().default_answer, Answer::kNo);
    EXPECT_EQ(StampOf(ListFile()), before);
    EXPECT_EQ(form.production_list->Count(), 1);
    form_.reset();
    fs::remove(ListFile());
  }
}

// Each step of the save at closing fails once: the old file stays byte for byte, no temporary
// file is left, the report names the failure, and the window keeps the changed catalogue until a
// second try succeeds.
TEST_F(HostileFilesTest, EveryFailingStepOfTheSaveAtClosingKeepsTheFileAndTheWindow) {
  static const FileCalls failing_fsync = WithFailingFsync();
  static const FileCalls failing_close = WithFailingClose();
  static const FileCalls failing_rename = WithFailingRename();
  std::optional<SoftLimit> limit;
  const auto fail_step = [] { g_fail_step = true; };
  const auto recover_step = [] { g_fail_step = false; };
  const auto recover_limit = [&limit] { limit.reset(); };
  const struct {
    const char* step;
    const FileCalls& calls;
    std::function<void()> fail;
    std::function<void()> recover;
    std::string report;
  } cases[] = {
      {"open of the temporary file: no descriptor free", FileCalls::System(),
       [&limit] { limit.emplace(RLIMIT_NOFILE, LowestFreeDescriptor()); }, recover_limit,
       "Too many open files."},
      {"write: over the file size limit", FileCalls::System(),
       [&limit] { limit.emplace(RLIMIT_FSIZE, 1000); }, recover_limit, "Disk full."},
      {"fsync", failing_fsync, fail_step, recover_step, "I/O error 5."},
      {"close", failing_close, fail_step, recover_step, "I/O error 5."},
      {"rename", failing_rename, fail_step, recover_step, "File access denied."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
#ifdef DISCAT_SANITIZED
    // The sanitizers check objects through descriptors of their own, so a process with none
    // free cannot run under them; the normal build tries this step.
    if (std::string_view(c.step).find("descriptor") != std::string_view::npos) continue;
#endif
    WriteListFile(SampleLines(10));  // 2860 bytes
    const std::string original = ReadListBytes();
    boxes_.shown.clear();
    Tmainform& form = OpenWith(c.calls);
    const std::vector<Line> changed = ChangeALine(form, SampleLines(10), 1, "Changed");

    boxes_.Answer(Answer::kYes);
    // The failure is made while the save question is open, right before the save, and undone
    // when the error report opens: the sanitizers' own checks need descriptors in between.
    boxes_.while_open = [&] {
      if (boxes_.shown.back().kind == BoxKind::kConfirm) {
        c.fail();
      } else {
        c.recover();
      }
    };
    const bool closed = Close();
    boxes_.while_open = nullptr;
    c.recover();
    ASSERT_FALSE(closed);
    ASSERT_EQ(boxes_.shown.size(), 2u);
    EXPECT_EQ(boxes_.shown[0].text, kSaveQuestion);
    EXPECT_EQ(boxes_.shown[1].kind, BoxKind::kErrorReport);
    EXPECT_EQ(boxes_.shown[1].text, c.report);
    EXPECT_EQ(ReadListBytes(), original);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    EXPECT_TRUE(WindowOf(form.Window()).isVisible());
    EXPECT_EQ(form.list_changed, 1);
    EXPECT_EQ(DemoNames(form), DemoNames(changed));

    boxes_.Answer(Answer::kYes);
    ASSERT_TRUE(Close());
    EXPECT_EQ(boxes_.Texts(BoxKind::kConfirm).size(), 2u);  // the save question, once each time
    EXPECT_EQ(ReadListBytes(), RecordBytes(changed));
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  }
}

// The failures that only a real file system gives: full of data, out of room for the temporary
// file, or made read-only while the window was open.
TEST_F(HostileFilesTest, AFullOrReadOnlyFileSystemFailsTheSaveAndKeepsTheFile) {
  const struct {
    const char* what;
    const char* mount_options;
    unsigned long fail_flags;
    const char* fail_options;
    const char* recover_options;
    std::string report;
  } cases[] = {
      // The file takes 14 of the 16 pages; the new one needs as many again.
      {"no room for the new file", "size=64k", 0, "", "size=1m", "Disk full."},
      // The folder and the list file take both inodes; the temporary file finds none.
      {"no inode for the temporary file", "size=1m,nr_inodes=2", 0, "", "nr_inodes=3",
       "Disk full."},
      {"remounted read-only", "size=1m", MS_RDONLY, "", "", "File access denied."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string reason = MountFolder(c.mount_options);
    if (!reason.empty()) GTEST_SKIP() << reason;
    WriteListFile(SampleLines(200));  // 57200 bytes
    const std::string original = ReadListBytes();
    ASSERT_EQ(original.size(), 200u * kRecordSize);
    boxes_.shown.clear();
    Tmainform& form = Open();
    ASSERT_TRUE(boxes_.shown.empty());
    const std::vector<Line> changed = ChangeALine(form, SampleLines(200), 150, "Changed");

    if (c.fail_flags != 0) RemountFolder(c.fail_flags, c.fail_options);
    boxes_.Answer(Answer::kYes);
    ASSERT_FALSE(Close());
    EXPECT_EQ(boxes_.Texts(BoxKind::kErrorReport), std::vector<std::string>{c.report});
    EXPECT_EQ(ReadListBytes(), original);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    EXPECT_EQ(form.list_changed, 1);
    EXPECT_EQ(DemoNames(form), DemoNames(changed));

    RemountFolder(0, c.recover_options);
    boxes_.Answer(Answer::kYes);
    ASSERT_TRUE(Close());
    EXPECT_EQ(ReadListBytes(), RecordBytes(changed));
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    UnmountFolder();
  }
}

// Two copies of Discat on one folder: the first saves its change; the second, closing later with
// a change of its own, must not silently put its older catalogue over the first one's save.
TEST_F(HostileFilesTest, ASecondCopyIsAskedBeforeItOverwritesTheFirstCopysSave) {
  WriteListFile(SampleLines(3));
  Tmainform& first = Open();
  ScriptedBoxes second_boxes;
  auto second = std::make_unique<Tmainform>(second_boxes, ListFile());

  const std::vector<Line> firsts = ChangeALine(first, SampleLines(3), 0, "Changed by the first");
  boxes_.Answer(Answer::kYes);
  ASSERT_TRUE(Close());
  EXPECT_EQ(boxes_.Texts(BoxKind::kConfirm), std::vector<std::string>{kSaveQuestion});
  EXPECT_EQ(ReadListBytes(), RecordBytes(firsts));

  const std::vector<Line> seconds =
      ChangeALine(*second, SampleLines(3), 1, "Changed by the second");
  second_boxes.Answer(Answer::kYes);
  second_boxes.Answer(Answer::kNo);
  EXPECT_FALSE(WindowOf(second->Window()).close());
  EXPECT_EQ(second_boxes.Texts(BoxKind::kConfirm),
            (std::vector<std::string>{kSaveQuestion,
                                      "discat.lst was changed by another program since it was "
                                      "loaded. Do you want to overwrite it?"}));
  EXPECT_EQ(second_boxes.shown.back().default_answer, Answer::kNo);
  EXPECT_EQ(second_boxes.Texts(BoxKind::kErrorReport), std::vector<std::string>{});
  EXPECT_EQ(ReadListBytes(), RecordBytes(firsts));
  EXPECT_TRUE(WindowOf(second->Window()).isVisible());
  EXPECT_EQ(second->list_changed, 1);
  EXPECT_EQ(DemoNames(*second), DemoNames(seconds));
}

TEST_F(HostileFilesTest, ASecondCopyThatOnlyReadTheFileDoesNotCountAsAChange) {
  WriteListFile(SampleLines(3));
  Tmainform& first = Open();
  ScriptedBoxes second_boxes;
  auto second = std::make_unique<Tmainform>(second_boxes, ListFile());
  EXPECT_TRUE(WindowOf(second->Window()).close());  // no change: asks nothing, writes nothing
  second.reset();

  const std::vector<Line> changed = ChangeALine(first, SampleLines(3), 2, "Changed");
  boxes_.Answer(Answer::kYes);
  ASSERT_TRUE(Close());
  EXPECT_EQ(boxes_.Texts(BoxKind::kConfirm), std::vector<std::string>{kSaveQuestion});
  EXPECT_TRUE(second_boxes.shown.empty());
  EXPECT_EQ(ReadListBytes(), RecordBytes(changed));
}

}  // namespace
}  // namespace discat::testing
