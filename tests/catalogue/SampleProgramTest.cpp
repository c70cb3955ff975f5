// The sample program's command line: its two settings, and wrong usage refused with status 2.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SampleCatalogue.h"
#include "support/TestFiles.h"

namespace discat::sample {
namespace {

// Runs the built sample program through the shell with its files in a temporary folder, and
// compares what it writes with records made in this process.
class SampleProgramTest : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return (directory_ / name).string(); }

  // Runs the program with the arguments (already quoted for the shell) and returns its exit
  // status; what it wrote to the error stream is kept in errors_.
  int Run(const std::string& arguments) {
    // The error file lives in the test's folder, so each Run overwrites the last one and errors_
    // holds only this run's output.
    const std::string errors_path = PathOf("errors.txt");
    const std::string command = std::string("'") + DISCAT_SAMPLE_PROGRAM + "' " + arguments +
                                " >/dev/null 2>'" + errors_path + "'";
    const int status = std::system(command.c_str());
    std::ifstream errors(errors_path);
    errors_.assign(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
    // std::system returns a wait status: the exit code is taken from it only when the program
    // exited normally, and anything else, such as death by a signal, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::vector<char> FileBytes(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The expected file: count images from index 0, concatenated in order.
  std::vector<char> ImagesOf(std::uint64_t count, TextLengths lengths) const {
    std::vector<char> bytes;
    for (std::uint64_t i = 0; i < count; ++i) {
      ProductionRecord record{};
      MakeRecord(i, record, lengths);
      const auto* first = reinterpret_cast<const char*>(&record);
      bytes.insert(bytes.end(), first, first + kRecordSize);
    }
    return bytes;
  }

  test::TempFolder folder_{"discat-sample-program"};
  const std::filesystem::path& directory_ = folder_.Path();
  std::string errors_;
};

// Quoted for the shell. Appended rather than "'" + text + "'": GCC 12 at -O3 sees a false
// overlap (-Wrestrict) in that.
std::string Quoted(const std::string& text) {
  // Every path comes from the temporary folder and is put in single quotes, so the shell passes it
  // as one argument.
  std::string quoted = "'";
  quoted += text;
  quoted += '\'';
  return quoted;
}

TEST_F(SampleProgramTest, WritesVariedOrFullLengthRecords) {
  const std::string varied = PathOf("varied.lst");
  const std::string full = PathOf("full.lst");
  const std::string after_options_end = PathOf("-dash.lst");
  ASSERT_EQ(Run("7 '" + varied + "'"), 0) << errors_;
  ASSERT_EQ(Run("--full-length 7 '" + full + "'"), 0) << errors_;
  // "--" ends the options, so 3 is read as the record count.
  ASSERT_EQ(Run("-- 3 '" + after_options_end + "'"), 0) << errors_;
  EXPECT_EQ(FileBytes(varied), ImagesOf(7, TextLengths::kVaried));
  EXPECT_EQ(FileBytes(full), ImagesOf(7, TextLengths::kFull));
  EXPECT_EQ(FileBytes(after_options_end), ImagesOf(3, TextLengths::kVaried));
  // Help is not wrong usage, and exits with 0.
  EXPECT_EQ(Run("--help"), 0);
}

TEST_F(SampleProgramTest, WrongUsageIsRefusedWithStatusTwoAndTheUsage) {
  const std::string file = Quoted(PathOf("discat.lst"));
  // Each case holds the arguments and the reason that must follow "discat-sample: " on the error
  // stream, together with the usage line.
  const struct {
    std::string arguments;
    std::string reason;
  } cases[] = {
      {"", "missing operand"},
      {"5", "missing operand"},
      {"5 " + file + " extra", "extra operand 'extra'"},
      {"-5 " + file, "unrecognized option '-5'"},
      {"--full " + file + " 5", "unrecognized option '--full'"},
      {"5x " + file, "invalid record count '5x'"},
      {"'' " + file, "invalid record count ''"},
      {"99999999999999999999 " + file, "invalid record count"},
      {"5 ''", "empty file name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(Run(c.arguments), 2);
    EXPECT_NE(errors_.find("discat-sample: " + c.reason), std::string::npos) << errors_;
    EXPECT_NE(errors_.find("usage: discat-sample [--full-length] N FILE"), std::string::npos);
  }
  // No refused run may leave the file behind.
  EXPECT_FALSE(std::filesystem::exists(PathOf("discat.lst")));
}

TEST_F(SampleProgramTest, UnwritableFileFailsWithStatusOne) {
  // A write failure gives status 1, which keeps it apart from wrong usage at status 2.
  EXPECT_EQ(Run("3 '" + PathOf("no-such-directory/discat.lst") + "'"), 1);
  EXPECT_NE(errors_.find("discat-sample: cannot write sample catalogue"), std::string::npos)
      << errors_;
}

}  // namespace
}  // namespace discat::sample
