// An import beside other programs that write the list file: it holds the folder's lock from its
// check of the list to its rename, fails without writing when the list changed since it began,
// names the file that is really missing, and leaves no temporary file when a signal stops it.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/RecordImages.h"
#include "catalogue/StringStreams.h"
#include "convert/ConvertCommand.h"
#include "convert/StopSignals.h"
#include "support/TestFiles.h"

namespace discat::convert {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Outcome {
  int status;
  std::string errors;
};

Outcome Import(const std::vector<std::string>& arguments, const FileCalls& calls) {
  StringSource source("");
  StringSink sink;
  std::ostringstream errors;
  Console console{source, sink, errors};
  const int status = RunConvert(arguments, console, calls);
  return {status, errors.str()};
}

std::string Saved(std::string_view name) {
  RecordImage image;
  MakeSavedImage({name, "", "", "", ""}, image);
  return std::string(reinterpret_cast<const char*>(image), kRecordSize);
}

// Waits until done says so, for 10 s at most.
template <typename Done>
void WaitUntil(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
}

class ImportRaceTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  std::vector<std::string> FilesInFolder() const { return temp_.Names(); }

  test::TempFolder temp_{"discat-import"};
  const fs::path folder_ = temp_.Path();
  const std::string list_ = Path("discat.lst");
};

// The first import is paused at its first write, with its temporary file begun, while a second
// import runs on another thread.
struct Race {
  std::function<void()> while_first_writes;
  std::atomic<bool> second_waited{false};
  std::atomic<bool> second_ended{false};
  bool started = false;
};
Race* g_race = nullptr;

FileCalls FirstImportsCalls() {
  FileCalls calls = FileCalls::System();
  calls.write = [](int fd, const void* buffer, size_t count) {
    if (!g_race->started) {
      g_race->started = true;
      g_race->while_first_writes();
    }
    return ::write(fd, buffer, count);
  };
  return calls;
}

FileCalls SecondImportsCalls() {
  FileCalls calls = FileCalls::System();
  calls.flock = [](int fd, int operation) {
    const int result = ::flock(fd, operation);
    if (result != 0 && errno == EWOULDBLOCK) g_race->second_waited = true;
    return result;
  };
  return calls;
}

// Two appends at once: without the lock both ended with 0 and the first one's rename put its
// file over the second one's, whose rows were lost unseen.
TEST_F(ImportRaceTest, AnImportThatFindsTheListChangedByAnotherImportWritesNothing) {
  test::WriteFile(list_, Saved("Old"));
  test::WriteFile(Path("first.csv"), "Demo name\r\nFirst\r\n");
  test::WriteFile(Path("second.csv"), "Demo name\r\nSecond\r\n");
  Race race;
  g_race = &race;
  static const FileCalls first_calls = FirstImportsCalls();
  static const FileCalls second_calls = SecondImportsCalls();
  Outcome second{};
  std::thread second_thread;
  race.while_first_writes = [&] {
    second_thread = std::thread([&] {
      second = Import({"import", "--append", Path("second.csv"), list_}, second_calls);
      race.second_ended = true;
    });
    WaitUntil([&] { return race.second_waited || race.second_ended; });
  };

  const Outcome first = Import({"import", "--append", Path("first.csv"), list_}, first_calls);
  second_thread.join();
  g_race = nullptr;

  EXPECT_EQ(first.status, kDone);
  EXPECT_EQ(first.errors, "");
  EXPECT_TRUE(race.second_waited);
  EXPECT_EQ(second.status, kFailure);
  EXPECT_EQ(second.errors, "discat-convert: waiting for another program to finish saving " + list_ +
                               "...\ndiscat-convert: " + list_ +
                               " was changed by another program while the import ran; nothing "
                               "written: import again\n");
  EXPECT_EQ(test::ReadFile(list_), Saved("Old") + Saved("First"));
  EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"discat.lst", "first.csv", "second.csv"}));
}

// The list changed between the start of an import and its write, whatever the mode: the import
// writes nothing and says why. A file only touched, with the same records, is no change.
TEST_F(ImportRaceTest, AListChangedWhileTheCsvIsReadIsNotOverwritten) {
  const struct {
    const char* what;
    std::vector<std::string> mode;
    bool list_before;
    std::string list_meanwhile;
    bool changed;
  } cases[] = {
      {"append, a line added", {"--append"}, true, Saved("Old") + Saved("Other"), true},
      {"replace, a line added", {"--replace"}, true, Saved("Old") + Saved("Other"), true},
      {"replace, the list made meanwhile", {"--replace"}, false, Saved("Other"), true},
      {"append, the same records written again", {"--append"}, true, Saved("Old"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(list_);
    if (c.list_before) test::WriteFile(list_, Saved("Old"));
    // The CSV comes through a source that changes the list while the import reads it.
    struct ChangingSource : ByteSource {
      std::function<void()> change;
      bool read = false;
      std::size_t Read(char* buffer, std::size_t size) override {
        if (read) return 0;
        read = true;
        change();
        const std::string csv = "Demo name\r\nNew\r\n";
        const std::size_t n = std::min(size, csv.size());
        csv.copy(buffer, n);
        return n;
      }
    } source;
    source.change = [&] {
      test::WriteFile(list_ + ".new", c.list_meanwhile);
      fs::rename(list_ + ".new", list_);
    };
    StringSink sink;
    std::ostringstream errors;
    Console console{source, sink, errors};
    std::vector<std::string> arguments = {"import"};
    arguments.insert(arguments.end(), c.mode.begin(), c.mode.end());
    arguments.insert(arguments.end(), {"-", list_});

    const int status = RunConvert(arguments, console);

    if (c.changed) {
      EXPECT_EQ(status, kFailure);
      EXPECT_EQ(errors.str(), "discat-convert: " + list_ +
                                  " was changed by another program while the import ran; "
                                  "nothing written: import again\n");
      EXPECT_EQ(test::ReadFile(list_), c.list_meanwhile);
    } else {
      EXPECT_EQ(status, kDone);
      EXPECT_EQ(errors.str(), "");
      EXPECT_EQ(test::ReadFile(list_), Saved("Old") + Saved("New"));
    }
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"discat.lst"});
  }
}

// Another program removed the temporary file before the rename: the import names that file, not
// the list, which is there and unchanged.
std::string g_removed;
TEST_F(ImportRaceTest, ARemovedTemporaryFileIsNamedAsTheMissingFile) {
  test::WriteFile(list_, Saved("Old"));
  test::WriteFile(Path("new.csv"), "Demo name\r\nNew\r\n");
  FileCalls calls = FileCalls::System();
  calls.rename = [](const char* from, const char* to) {
    g_removed = from;
    ::unlink(from);
    return ::rename(from, to);
  };
  static FileCalls removing;
  removing = calls;

  const Outcome outcome = Import({"import", "--append", Path("new.csv"), list_}, removing);

  EXPECT_EQ(outcome.status, kFailure);
  ASSERT_TRUE(fs::path(g_removed).filename().string().starts_with(".discat.lst."));
  EXPECT_EQ(outcome.errors, "discat-convert: " + g_removed + ": File not found.\n");
  EXPECT_EQ(test::ReadFile(list_), Saved("Old"));
}

// SIGTERM, SIGINT or SIGHUP while the import writes: it stops, removes its temporary file and
// leaves the list as it was; the program then ends by the signal.
TEST_F(ImportRaceTest, ASignalDuringTheWriteLeavesNoTemporaryFile) {
  std::string csv = "Demo name\r\n";
  for (int i = 0; i < 20000; ++i) csv += "Production " + std::to_string(i) + "\r\n";
  test::WriteFile(Path("big.csv"), csv);  // 5.7 MB as a list: several blocks to write
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    test::WriteFile(list_, Saved("Old"));
    static int g_signal = 0;
    g_signal = signal;
    FileCalls calls = FileCalls::System();
    calls.write = [](int fd, const void* buffer, size_t count) {
      const ssize_t written = ::write(fd, buffer, count);
      std::raise(g_signal);
      return written;
    };
    static FileCalls signalling;
    signalling = calls;
    Outcome outcome{};
    int noted = 0;
    {
      const StopSignals signals;
      outcome = Import({"import", "--replace", Path("big.csv"), list_}, signalling);
      noted = StopSignal();
    }
    EXPECT_EQ(noted, signal);
    EXPECT_EQ(outcome.status, kFailure);
    EXPECT_EQ(outcome.errors,
              "discat-convert: " + list_ + ": stopped by a signal; nothing written\n");
    EXPECT_EQ(test::ReadFile(list_), Saved("Old"));
    EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"big.csv", "discat.lst"}));
  }
}

}  // namespace
}  // namespace discat::convert
