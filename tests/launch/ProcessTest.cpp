// The built program itself, started without a display: whatever it answers here, it answered
// before trying to open a window (without a display that would end in an abort, not a status).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "LaunchFixture.h"

// The POSIX environment array, read to build the child's environment.
extern char** environ;

namespace discat::launch {
namespace {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The environment of this test without what would let Qt reach a display.
std::vector<std::string> EnvironmentWithoutDisplay() {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string_view text = *variable;
    if (text.starts_with("DISPLAY=") || text.starts_with("WAYLAND_DISPLAY=") ||
        text.starts_with("QT_QPA_PLATFORM=")) {
      continue;
    }
    variables.emplace_back(text);
  }
  return variables;
}

class ProcessTest : public testing::LaunchTest {
 protected:
  // Runs discat with the arguments in the test's folder; its output goes to files outside it, so
  // that the folder shows only what the program made. stdout_path replaces the output file.
  Outcome Run(const std::vector<std::string>& arguments,
              const std::string& stdout_path = std::string()) {
    // The output files are named after the folder but sit beside it, so Listing shows only what
    // the program itself made.
    const std::filesystem::path out_file = folder_.string() + ".out";
    const std::filesystem::path err_file = folder_.string() + ".err";
    const std::string out_target = stdout_path.empty() ? out_file.string() : stdout_path;
    // DISCAT_PROGRAM is the path of the built program, used as both argv[0] and the file passed to
    // execve.
    std::vector<std::string> argv_texts = {DISCAT_PROGRAM};
    argv_texts.insert(argv_texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into argv_texts, which stays alive until after the fork, so the pointers are
    // still valid in the child.
    for (std::string& text : argv_texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment_texts = EnvironmentWithoutDisplay();
    std::vector<char*> environment;
    for (std::string& text : environment_texts) environment.push_back(text.data());
    environment.push_back(nullptr);

    const pid_t child = fork();
    // In the child: 126 marks a failure to redirect and 127 a failure to exec, both distinct from
    // the statuses the tests expect.
    if (child == 0) {
      const int out = open(out_target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
      execve(argv[0], argv.data(), environment.data());
      _exit(127);
    }
    Outcome outcome;
    int status = 0;
    EXPECT_GT(child, 0) << std::strerror(errno);
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    // A child ended by a signal gives -1, which no test expects.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // When another target replaced standard output, there is no output file to read.
    outcome.out = stdout_path.empty() ? ReadFile(out_file) : std::string();
    outcome.err = ReadFile(err_file);
    std::filesystem::remove(out_file);
    std::filesystem::remove(err_file);
    return outcome;
  }
};

TEST_F(ProcessTest, HelpAndVersionNeedNoDisplay) {
  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: discat ")) << help.out;
  EXPECT_EQ(help.err, "");

  const Outcome version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("discat (Discat) " DISCAT_VERSION "\n")) << version.out;
  EXPECT_EQ(version.err, "");

  EXPECT_EQ(Listing(), "");
}

TEST_F(ProcessTest, VersionThatCannotBeWrittenFails) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  // Writes to /dev/full fail, so the version cannot be written and the program must report it and
  // fail.
  const Outcome outcome = Run({"--version"}, "/dev/full");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "discat: write error\n");
}

struct MistakeCase {
  std::vector<std::string> arguments;
  std::string first_line;
  bool with_usage;
};

// Each mistake must leave the folder holding only the file made here: a start that went wrong
// would have created or changed something.
TEST_F(ProcessTest, MistakesEndWithStatusTwoAndCreateNothing) {
  MakeFile("notes.txt");
  const MistakeCase cases[] = {
      {{"--bogus"}, "discat: unrecognized option '--bogus'", true},
      {{"-q"}, "discat: invalid option -- 'q'", true},
      {{".", "."}, "discat: extra operand '.'", true},
      {{"missing"}, "discat: cannot access 'missing': No such file or directory", false},
      {{"missing/discat.lst"},
       "discat: cannot access 'missing/discat.lst': No such file or directory",
       false},
      {{"notes.txt"}, "discat: 'notes.txt' is neither a folder nor a file named discat.lst", false},
  };
  for (const MistakeCase& c : cases) {
    SCOPED_TRACE(c.first_line);
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(outcome.err.starts_with(c.first_line + "\n")) << outcome.err;
    // The usage line must appear for option and operand-count mistakes and be absent for path
    // mistakes.
    EXPECT_EQ(outcome.err.find("Usage: discat ") != std::string::npos, c.with_usage) << outcome.err;
    EXPECT_EQ(Listing(), "notes.txt\n");
  }
}

}  // namespace
}  // namespace discat::launch
