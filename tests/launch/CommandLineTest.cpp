/*
 * Tests for ParseCommandLine and FollowCommandLine, run inside the temporary folder that
 * LaunchTest makes the working directory. SetUp fills that folder, so relative operands in the
 * cases name real or missing paths. Parse cases check only the request and, for a start, the
 * folder or, for a mistake, the text and whether the usage follows. FollowCommandLine is driven
 * with string streams through Follow, so tests can check the output, the status, and whether the
 * working directory moved. Every test that follows or parses leaves the working directory as it
 * found it, unless a start is meant to move it.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "LaunchFixture.h"
#include "launch/CommandLine.h"

namespace discat::launch {
namespace {

using testing::LaunchTest;

// One command line, given without the program name, and what parsing it must give.
struct ParseCase {
  std::vector<std::string> arguments;
  // Decides which of the remaining fields the test compares: the folder for kStart, the mistake
  // text and with_usage for kMistake, nothing more for kHelp and kVersion.
  Request request;
  // kStart: the folder to work in; kMistake: the whole mistake text.
  std::string expected;
  // Defaults to false, so path mistakes need not spell it out: only mistakes of option syntax or
  // operand count are written with true.
  bool with_usage = false;
};

// Every case runs in a folder holding:
//   catalogue/discat.lst  catalogue/other.lst  catalogue/DISCAT.LST  empty/  -dash/
//   notes.txt  shelf/discat.lst/ (a folder of that name)
const ParseCase kParseCases[] = {
    {{}, Request::kStart, ""},
    // Options: the first decides, wherever it stands; unique beginnings of long options count.
    {{"--help"}, Request::kHelp, ""},
    {{"--version"}, Request::kVersion, ""},
    {{"--h"}, Request::kHelp, ""},
    {{"--vers"}, Request::kVersion, ""},
    {{"--help", "--bogus"}, Request::kHelp, ""},
    {{"catalogue", "--version"}, Request::kVersion, ""},
    {{"missing", "--help"}, Request::kHelp, ""},
    {{"--bogus"}, Request::kMistake, "unrecognized option '--bogus'", true},
    {{"--bogus", "--help"}, Request::kMistake, "unrecognized option '--bogus'", true},
    {{"---"}, Request::kMistake, "unrecognized option '---'", true},
    {{"--=x"}, Request::kMistake, "unrecognized option '--=x'", true},
    {{"-x"}, Request::kMistake, "invalid option -- 'x'", true},
    // A cluster of short options stops at its first; the next parse starts afresh.
    {{"-xy"}, Request::kMistake, "invalid option -- 'x'", true},
    {{"-yx", "catalogue"}, Request::kMistake, "invalid option -- 'y'", true},
    {{"-h"}, Request::kMistake, "invalid option -- 'h'", true},
    {{"--help=yes"}, Request::kMistake, "option '--help' doesn't allow an argument", true},
    {{"--vers=1"}, Request::kMistake, "option '--version' doesn't allow an argument", true},
    {{"catalogue", "empty"}, Request::kMistake, "extra operand 'empty'", true},
    // As getopt_long reads them: shortened options with a value, options among operands, and
    // "--", after which everything is an operand.
    {{"--he"}, Request::kHelp, ""},
    {{"--v"}, Request::kVersion, ""},
    {{"--he=", "catalogue"}, Request::kMistake, "option '--help' doesn't allow an argument", true},
    {{"--helpx"}, Request::kMistake, "unrecognized option '--helpx'", true},
    {{"--hv"}, Request::kMistake, "unrecognized option '--hv'", true},
    {{"catalogue", "--vers", "empty"}, Request::kVersion, ""},
    {{"-", "--help"}, Request::kHelp, ""},
    {{"catalogue", "--"}, Request::kStart, "catalogue"},
    {{"--", "--help"}, Request::kMistake, "cannot access '--help': No such file or directory"},
    {{"--", "catalogue", "--help"}, Request::kMistake, "extra operand '--help'", true},
    {{"catalogue", "--", "-dash"}, Request::kMistake, "extra operand '-dash'", true},
    {{"--", "--"}, Request::kMistake, "cannot access '--': No such file or directory"},
    // A folder.
    {{"catalogue"}, Request::kStart, "catalogue"},
    {{"catalogue/"}, Request::kStart, "catalogue/"},
    {{"empty"}, Request::kStart, "empty"},
    {{"."}, Request::kStart, "."},
    {{"--", "-dash"}, Request::kStart, "-dash"},
    {{"shelf/discat.lst"}, Request::kStart, "shelf/discat.lst"},
    // A file named discat.lst, there or not yet there, in a folder that exists.
    {{"catalogue/discat.lst"}, Request::kStart, "catalogue"},
    {{"empty/discat.lst"}, Request::kStart, "empty"},
    {{"discat.lst"}, Request::kStart, "."},
    // Anything else names the path and the reason, without the usage.
    {{"catalogue/other.lst"},
     Request::kMistake,
     "'catalogue/other.lst' is neither a folder nor a file named discat.lst"},
    {{"catalogue/DISCAT.LST"},
     Request::kMistake,
     "'catalogue/DISCAT.LST' is neither a folder nor a file named discat.lst"},
    {{"notes.txt"},
     Request::kMistake,
     "'notes.txt' is neither a folder nor a file named discat.lst"},
    {{"missing"}, Request::kMistake, "cannot access 'missing': No such file or directory"},
    {{"missing/discat.lst"},
     Request::kMistake,
     "cannot access 'missing/discat.lst': No such file or directory"},
    {{"notes.txt/discat.lst"},
     Request::kMistake,
     "cannot access 'notes.txt/discat.lst': Not a directory"},
    {{"catalogue/discat.lst/"},
     Request::kMistake,
     "cannot access 'catalogue/discat.lst/': Not a directory"},
    {{""}, Request::kMistake, "cannot access '': No such file or directory"},
    {{"-"}, Request::kMistake, "cannot access '-': No such file or directory"},
};

// The paths each parse case relies on, created on top of the base fixture's empty folder.
class CommandLineTest : public LaunchTest {
 protected:
  // The base SetUp must run first: it makes the folder and enters it, and MakeFile and MakeFolder
  // resolve their paths from it.
  void SetUp() override {
    LaunchTest::SetUp();
    for (const char* file :
         {"catalogue/discat.lst", "catalogue/other.lst", "catalogue/DISCAT.LST", "notes.txt"}) {
      // MakeFile also creates the folders above the file, so "catalogue" exists once its first
      // file is made.
      MakeFile(file);
    }
    // "shelf/discat.lst" is a folder, so the case naming it expects a start in that folder rather
    // than in "shelf".
    for (const char* folder : {"empty", "-dash", "shelf/discat.lst"}) MakeFolder(folder);
  }
};

TEST_F(CommandLineTest, ReadsOptionsFoldersAndFiles) {
  for (const ParseCase& c : kParseCases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += " [" + argument + "]";
    // Each argument is bracketed so that an empty one shows as "[]" in the trace of a failing
    // case.
    SCOPED_TRACE("discat" + shown);
    const CommandLine command_line = ParseCommandLine(c.arguments);
    EXPECT_EQ(command_line.request, c.request);
    // Help and version cases carry no folder or mistake to compare, so neither is checked for
    // them.
    if (c.request == Request::kStart) {
      EXPECT_EQ(command_line.folder, c.expected);
    }
    if (c.request == Request::kMistake) {
      EXPECT_EQ(command_line.mistake, c.expected);
      EXPECT_EQ(command_line.with_usage, c.with_usage);
    }
  }
}

// folder_ is canonical, so an absolute operand must come back unchanged as the folder, and a file
// operand as its parent.
TEST_F(CommandLineTest, AbsolutePathsWorkLikeRelativeOnes) {
  EXPECT_EQ(ParseCommandLine({(folder_ / "catalogue").string()}).folder,
            (folder_ / "catalogue").string());
  EXPECT_EQ(ParseCommandLine({(folder_ / "catalogue" / "discat.lst").string()}).folder,
            (folder_ / "catalogue").string());
  // The root folder exists but its contents are not controlled here, so the folder "/" is only
  // checked when the parse gives a start.
  const CommandLine root_file = ParseCommandLine({"/discat.lst"});
  if (root_file.request == Request::kStart) {
    EXPECT_EQ(root_file.folder, "/");
  }
}

// A link to a folder is kept as given ("linked", not its target), a link named discat.lst counts
// as that file, and a dangling link reads as missing.
TEST_F(CommandLineTest, SymbolicLinksAreFollowed) {
  std::filesystem::create_directory_symlink(folder_ / "catalogue", folder_ / "linked");
  std::filesystem::create_symlink(folder_ / "catalogue" / "discat.lst", folder_ / "discat.lst");
  std::filesystem::create_symlink("nowhere", folder_ / "dangling");
  EXPECT_EQ(ParseCommandLine({"linked"}).folder, "linked");
  EXPECT_EQ(ParseCommandLine({"discat.lst"}).folder, ".");
  EXPECT_EQ(ParseCommandLine({"dangling"}).mistake,
            "cannot access 'dangling': No such file or directory");
}

// With POSIXLY_CORRECT in the environment, getopt_long ends the options at the first operand.
TEST_F(CommandLineTest, PosixlyCorrectEndsTheOptionsAtTheFirstOperand) {
  // The variable is removed before any expectation is checked, so the parses after it and the
  // later tests run without it.
  ASSERT_EQ(setenv("POSIXLY_CORRECT", "1", 1), 0);
  const CommandLine after_operand = ParseCommandLine({"catalogue", "--version"});
  const CommandLine before_operand = ParseCommandLine({"--version", "catalogue"});
  ASSERT_EQ(unsetenv("POSIXLY_CORRECT"), 0);
  EXPECT_EQ(after_operand.request, Request::kMistake);
  EXPECT_EQ(after_operand.mistake, "extra operand '--version'");
  EXPECT_EQ(before_operand.request, Request::kVersion);
  // Read afresh without it.
  EXPECT_EQ(ParseCommandLine({"catalogue", "--version"}).request, Request::kVersion);
}

// The mistakes are reported once, by FollowCommandLine, in the program's own words.
TEST_F(CommandLineTest, ParsingPrintsNothing) {
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  // "--help" is included so that a successful request is also shown to print nothing at the parse
  // stage.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--bogus"}, {"-x"}, {"--help=1"}, {"a", "b"}, {"--help"}}) {
    ParseCommandLine(arguments);
  }
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// The outcome of one follow; a status of nullopt means the program goes on to start rather than
// exit.
struct Followed {
  std::optional<int> status;
  std::string out;
  std::string err;
};

// Runs FollowCommandLine against string streams instead of the process's standard streams and
// keeps both texts.
Followed Follow(const CommandLine& command_line) {
  std::ostringstream out;
  std::ostringstream err;
  Followed followed;
  followed.status = FollowCommandLine(command_line, out, err);
  followed.out = out.str();
  followed.err = err.str();
  return followed;
}

TEST_F(CommandLineTest, HelpAndVersionGoToStandardOutput) {
  const Followed help = Follow(ParseCommandLine({"--help"}));
  EXPECT_EQ(help.status, kExitSuccess);
  EXPECT_TRUE(help.out.starts_with("Usage: discat [OPTION]... [FOLDER | FOLDER/discat.lst]\n"))
      << help.out;
  EXPECT_NE(help.out.find("--version"), std::string::npos);
  EXPECT_EQ(help.err, "");

  const Followed version = Follow(ParseCommandLine({"--version"}));
  EXPECT_EQ(version.status, kExitSuccess);
  // DISCAT_VERSION is a string literal from the build, joined to the expected prefix at compile
  // time.
  EXPECT_TRUE(version.out.starts_with("discat (Discat) " DISCAT_VERSION "\n")) << version.out;
  EXPECT_EQ(version.err, "");
  // Neither help nor version may change the working directory.
  EXPECT_EQ(std::filesystem::current_path(), folder_);
}

TEST_F(CommandLineTest, HelpThatCannotBeWrittenFails) {
  std::ostringstream out;
  // With badbit set, every write to out fails, so the help cannot be written.
  out.setstate(std::ios::badbit);
  std::ostringstream err;
  EXPECT_EQ(FollowCommandLine(ParseCommandLine({"--help"}), out, err), kExitFailure);
  EXPECT_EQ(err.str(), "discat: write error\n");
}

TEST_F(CommandLineTest, MistakesGoToStandardErrorWithTheUsageWhenTheyAreOfUsage) {
  const Followed option = Follow(ParseCommandLine({"--bogus"}));
  EXPECT_EQ(option.status, kExitUsage);
  EXPECT_EQ(option.out, "");
  EXPECT_EQ(option.err,
            "discat: unrecognized option '--bogus'\n"
            "Usage: discat [OPTION]... [FOLDER | FOLDER/discat.lst]\n"
            "Try 'discat --help' for more information.\n");

  // A path mistake gives the same status as an option mistake but only its one line, without the
  // usage or the hint.
  const Followed path = Follow(ParseCommandLine({"missing"}));
  EXPECT_EQ(path.status, kExitUsage);
  EXPECT_EQ(path.out, "");
  EXPECT_EQ(path.err, "discat: cannot access 'missing': No such file or directory\n");
  EXPECT_EQ(std::filesystem::current_path(), folder_);
}

TEST_F(CommandLineTest, StartingInAFolderMakesItTheWorkingDirectory) {
  for (const char* argument : {"catalogue", "catalogue/discat.lst", "empty/discat.lst"}) {
    SCOPED_TRACE(argument);
    // The working directory is reset on each pass because a successful follow moves it into the
    // named folder.
    std::filesystem::current_path(folder_);
    // A file operand moves into its folder: "empty/discat.lst" expects "empty", while "catalogue"
    // expects itself.
    const std::string expected = std::filesystem::path(argument).filename() == "discat.lst"
                                     ? std::filesystem::path(argument).parent_path().string()
                                     : argument;
    const Followed followed = Follow(ParseCommandLine({argument}));
    EXPECT_EQ(followed.status, std::nullopt);
    EXPECT_EQ(followed.out + followed.err, "");
    EXPECT_EQ(std::filesystem::current_path(), folder_ / expected);
  }
  std::filesystem::current_path(folder_);
  // With no operand the program starts where it stands.
  EXPECT_EQ(Follow(ParseCommandLine({})).status, std::nullopt);
  EXPECT_EQ(std::filesystem::current_path(), folder_);
  // Nothing is made on the way: the file stays missing until a save.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "empty" / "discat.lst"));
}

TEST_F(CommandLineTest, AFolderThatCannotBeEnteredIsAMistake) {
  // The folder went away between the look and the change.
  CommandLine gone;
  gone.folder = "gone";
  const Followed followed = Follow(gone);
  EXPECT_EQ(followed.status, kExitUsage);
  EXPECT_EQ(followed.err, "discat: cannot enter folder 'gone': No such file or directory\n");
  EXPECT_EQ(std::filesystem::current_path(), folder_);

  // The superuser enters folders whatever their permissions, so the rest cannot fail as expected.
  if (geteuid() == 0) GTEST_SKIP() << "root enters every folder";
  MakeFolder("locked");
  // Read permission alone without execute lets the folder be listed but not entered.
  std::filesystem::permissions(folder_ / "locked", std::filesystem::perms::owner_read);
  const Followed locked = Follow(ParseCommandLine({"locked"}));
  EXPECT_EQ(locked.status, kExitUsage);
  EXPECT_EQ(locked.err, "discat: cannot enter folder 'locked': Permission denied\n");
  EXPECT_EQ(std::filesystem::current_path(), folder_);
}

}  // namespace
}  // namespace discat::launch
