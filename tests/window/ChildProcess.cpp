#include "window/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QTableView>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <thread>

#include "catalogue/ListLock.h"
#include "toolkit/TerminationSignals.h"
#include "window/JournalSession.h"
#include "window/WindowFixture.h"

extern char** environ;

namespace discat::testing {

namespace {

constexpr std::string_view kChildFlag = "--child";

std::chrono::steady_clock::time_point Deadline(std::chrono::milliseconds timeout) {
  return std::chrono::steady_clock::now() + timeout;
}

int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& working_directory) {
  int input[2];
  int output[2];
  if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) {
    throw std::runtime_error("no pipe for a child");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  if (!working_directory.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, working_directory.c_str());
  }
  std::vector<std::string> words = {program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int error = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(input[0]);
  close(output[1]);
  to_child_ = input[1];
  from_child_ = output[0];
  if (error != 0) {
    pid_ = -1;
    throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(to_child_);
  close(from_child_);
}

ChildProcess ChildProcess::Role(const std::string& role,
                                const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {std::string(kChildFlag), role};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return ChildProcess(std::filesystem::read_symlink("/proc/self/exe").string(), words);
}

std::string ChildProcess::DiscatProgram() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "discat").string();
}

std::string ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
  const auto deadline = Deadline(timeout);
  while (true) {
    const auto newline = pending_.find('\n');
    if (newline != std::string::npos) {
      std::string line = pending_.substr(0, newline);
      pending_.erase(0, newline + 1);
      return line;
    }
    pollfd readable{from_child_, POLLIN, 0};
    const int ready = poll(&readable, 1, MillisecondsLeft(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return "";
    char bytes[256];
    const ssize_t got = read(from_child_, bytes, sizeof bytes);
    if (got <= 0) return "";
    pending_.append(bytes, static_cast<std::size_t>(got));
  }
}

void ChildProcess::WriteLine(const std::string& line) {
  const std::string bytes = line + "\n";
  [[maybe_unused]] const ssize_t ignored = write(to_child_, bytes.data(), bytes.size());
}

void ChildProcess::Signal(int signal) const {
  kill(pid_, signal);
}

bool ChildProcess::Catches(int signal) const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (!line.starts_with("SigCgt:")) continue;
    const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
    return (caught >> (signal - 1) & 1) != 0;
  }
  return false;
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
  const auto deadline = Deadline(timeout);
  while (true) {
    int status = 0;
    const pid_t ended = waitpid(pid_, &status, WNOHANG);
    if (ended == pid_) {
      pid_ = -1;
      return status;
    }
    if (MillisecondsLeft(deadline) == 0) return std::nullopt;
    std::this_thread::sleep_for(5ms);
  }
}

// The roles. Each writes its progress as lines on its standard output, which the test reads.
namespace {

void Say(const std::string& line) {
  const std::string bytes = line + "\n";
  [[maybe_unused]] const ssize_t ignored = write(STDOUT_FILENO, bytes.data(), bytes.size());
}

std::string ReadStandardInputLine() {
  std::string line;
  char c;
  while (read(STDIN_FILENO, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

// Sleeps the whole time even when a signal comes in between.
void SleepThrough(std::chrono::milliseconds time) {
  const auto deadline = Deadline(time);
  while (MillisecondsLeft(deadline) > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(MillisecondsLeft(deadline)));
  }
}

// Another copy of Discat saving: takes the folder's lock, says "locked", waits for a line on its
// input, then writes LinesOfTheOtherCopy() and renames them into place.
int HoldLockAndSave(const std::string& list_file) {
  const ListLock lock(list_file, ListLock::Wait::kUntilFree);
  Say(lock.Held() ? "locked" : "not locked");
  ReadStandardInputLine();
  RecordWriter writer(list_file);
  for (const Line& line : LinesOfTheOtherCopy()) {
    const ProductionRecord record = MakeRecord(line);
    writer.Write(reinterpret_cast<const RecordImage&>(record));
  }
  writer.Close();
  Say("saved");
  return 0;
}

// A save that takes its time: after the first block of records is written, it says "saving",
// and each block waits 300 ms before it goes to disk.
ssize_t SlowWrite(int fd, const void* buffer, size_t count) {
  static int calls = 0;
  if (calls++ > 0) SleepThrough(300ms);
  const ssize_t written = ::write(fd, buffer, count);
  if (calls == 1) Say("saving");
  return written;
}

// The window of a copy of Discat as main() makes it, with the signals handled, a changed line
// (the first one deleted) and boxes that answer "&Yes" to every question. close_at_once closes
// the window as soon as its event loop runs; otherwise it says "ready" then. It reports the boxes
// shown as "box: <text>" lines and ends with "end".
int RunWindow(const std::string& list_file, const FileCalls& calls, bool close_at_once,
              toolkit::MessageBoxes* real_boxes) {
  const toolkit::TerminationSignals ending;
  ScriptedBoxes scripted;
  for (int i = 0; i < 5; ++i) scripted.Answer(toolkit::Answer::kYes);
  toolkit::MessageBoxes& boxes = real_boxes != nullptr ? *real_boxes : scripted;
  int result;
  {
    Tmainform form(boxes, list_file, calls);
    ProductionRecord* first = form.production_list->At(0);
    form.production_list->Remove(0);
    form.production_list->FreeRecord(first);
    form.list_changed = 1;
    QTimer::singleShot(0, &WindowOf(form.Window()), [&form, close_at_once] {
      if (close_at_once) {
        WindowOf(form.Window()).close();
      } else {
        Say("ready");
      }
    });
    if (real_boxes != nullptr) {
      // Says "asking" once a box is open.
      auto* watch = new QTimer(&WindowOf(form.Window()));
      QObject::connect(watch, &QTimer::timeout, [watch] {
        if (QApplication::activeModalWidget() == nullptr) return;
        Say("asking");
        watch->stop();
      });
      watch->start(5);
    }
    result = QApplication::exec();
  }
  for (const ShownBox& box : scripted.shown) Say("box: " + box.text);
  Say("end");
  return result;
}

// The grid as the user sees it after a step: the rows the grid holds and the rows the view was
// told of, which must agree, and the boxes shown so far.
void SayGrid(const std::string& step, Tmainform& form, const ScriptedBoxes& boxes) {
  QApplication::processEvents();
  Say(step + ": grid " + std::to_string(form.discat->RowCount() - 1) + " view " +
      std::to_string(ViewOf(*form.discat)->model()->rowCount()) + " boxes " +
      std::to_string(boxes.shown.size()));
}

// A copy of Discat whose address space is capped at cap_mb megabytes from the start: it opens
// the catalogue, sorts it by demo name, filters it, shows every line again, inserts a line and
// closes (answering "&Yes" to the save, "&No" to any question after it). After each step it says
// "<step>: grid G view V boxes B"; then the boxes as "box: <text>", then "end".
int RunOutOfMemory(const std::string& list_file, const std::string& cap_mb) {
  const rlim_t cap = std::stoull(cap_mb) * 1024 * 1024;
  const rlimit limit{cap, cap};
  if (setrlimit(RLIMIT_AS, &limit) != 0) {
    Say("no limit");
    return 2;
  }
  ScriptedBoxes boxes;
  boxes.Answer(toolkit::Answer::kYes);
  {
    Tmainform form(boxes, list_file);
    SayGrid("open", form, boxes);
    RunCommand(form, &Tmainform::Name1Click);
    SayGrid("sort", form, boxes);
    RunCommand(form, &Tmainform::Setfilters1Click);
    form.filter_bar.c_pr->SetChecked(true);
    form.filter_bar.c_dem->SetChecked(true);
    form.filter_bar.Button1->Click();
    SayGrid("filter", form, boxes);
    RunCommand(form, &Tmainform::Setfilters1Click);
    form.filter_bar.c_pr->SetChecked(false);
    form.filter_bar.c_dem->SetChecked(false);
    form.filter_bar.Button1->Click();
    SayGrid("unfilter", form, boxes);
    RunCommand(form, &Tmainform::Insertline1Click);
    form.edit_bar.Edit1->SetText("Inserted");
    form.edit_bar.Button3->Click();
    SayGrid("insert", form, boxes);
    WindowOf(form.Window()).close();
    Say(WindowOf(form.Window()).isVisible() ? "open" : "closed");
  }
  for (const ShownBox& box : boxes.shown) Say("box: " + box.text);
  Say("end");
  return 0;
}

}  // namespace

std::vector<Line> LinesOfTheOtherCopy() {
  return {{"Other 1", "", "", "", ""}, {"Other 2", "", "", "", ""}};
}

bool IsChild(int argc, char* argv[]) {
  return argc >= 3 && argv[1] == kChildFlag;
}

int RunChild(int argc, char* argv[]) {
  const std::string role = argv[2];
  const std::string list_file = argc >= 4 ? argv[3] : "";
  static FileCalls slow = FileCalls::System();
  slow.write = SlowWrite;
  if (role == "hold-lock-and-save") return HoldLockAndSave(list_file);
  if (role == "slow-save") return RunWindow(list_file, slow, true, nullptr);
  if (role == "idle-window") return RunWindow(list_file, FileCalls::System(), false, nullptr);
  if (role == "out-of-memory" && argc >= 5) return RunOutOfMemory(list_file, argv[4]);
  if (role == "journal-session" && argc >= 5) return RunJournalSession(list_file, argv[4]);
  if (role == "restore-question") return RunRestoreQuestion(list_file);
  if (role == "save-question") {
    toolkit::QtMessageBoxes boxes;
    return RunWindow(list_file, FileCalls::System(), true, &boxes);
  }
  Say("unknown role " + role);
  return 2;
}

}  // namespace discat::testing
