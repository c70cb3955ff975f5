/*
 * Drives RunConvert, the discat-convert command line with its export, import and check commands,
 * through a Console built on in-memory streams, and checks its exit status, standard output and
 * error text. Each test gets its own temporary folder, in which list and CSV files are written and
 * read back as raw bytes. Expected list contents are built with MakeSavedImage, so they can be
 * compared byte for byte. The tests cover option parsing as getopt_long does it, the wording of
 * every error, byte-exact round trips through CSV, and that a refused or failed import leaves the
 * old list and the folder as they were.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "SampleCatalogue.h"
#include "catalogue/RecordImages.h"
#include "catalogue/StringStreams.h"
#include "convert/ConvertCommand.h"
#include "support/TestFiles.h"

namespace discat::convert {
namespace {

namespace fs = std::filesystem;

// The result of one run: the exit status, and all the text sent to the console's output sink and
// to its error stream.
struct Outcome {
  int status;
  std::string output;
  std::string errors;
};

// Builds one saved record with disk ID "D1" and size "1K". It returns the record as a string of
// kRecordSize bytes, so records can be concatenated into a list file or compared with one.
std::string Saved(std::string_view name, std::string_view group, std::string_view comment) {
  RecordImage image;
  MakeSavedImage({name, group, "D1", "1K", comment}, image);
  return std::string(reinterpret_cast<const char*>(image), kRecordSize);
}

class ConvertCommandTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  // Input becomes the command's standard input. Each call builds fresh streams, so runs never see
  // each other's output.
  static Outcome Run(const std::vector<std::string>& arguments, const std::string& input = "") {
    StringSource source(input);
    StringSink sink;
    std::ostringstream errors;
    Console console{source, sink, errors};
    const int status = RunConvert(arguments, console);
    return {status, sink.text, errors.str()};
  }

  static void Write(const std::string& path, const std::string& bytes) {
    test::WriteFile(path, bytes);
  }
  static std::string Read(const std::string& path) { return test::ReadFile(path); }
  // Lets a test prove that no temporary, backup or partial file is left beside the list.
  std::vector<std::string> FilesInFolder() const { return temp_.Names(); }

  // Must stay declared before folder_ and list_: members are initialized in declaration order, and
  // both are computed from it.
  test::TempFolder temp_{"discat-convert"};
  const fs::path folder_ = temp_.Path();
  const std::string list_ = Path("discat.lst");
};

TEST_F(ConvertCommandTest, WrongUsageIsRefusedWithAHint) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{}, "missing command"},
      {{"frobnicate"}, "unknown command 'frobnicate'; the commands are export, import, check"},
      {{"export"}, "missing operand after 'export'"},
      {{"import"}, "missing operand after 'import'"},
      {{"export", "a", "b", "c"}, "extra operand 'c'"},
      {{"check", "a", "b"}, "extra operand 'b'"},
      {{"check", "--cut"}, "option '--cut' belongs to import"},
      {{"--append", "export", "x.csv"}, "option '--append' belongs to import"},
      {{"import", "--replace", "--append", "x.csv"}, "--replace and --append exclude each other"},
      {{"check", "--verbose"}, "unrecognized option '--verbose'"},
      {{"check", "-v"}, "invalid option -- 'v'"},
  };
  // Every misuse fails with kFailure and writes nothing to the output. It prints exactly one line
  // with the program name and the message, followed by the --help hint.
  for (const Case& c : cases) {
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.status, kFailure) << c.message;
    EXPECT_EQ(outcome.errors, "discat-convert: " + c.message +
                                  "\nTry 'discat-convert --help' for more information.\n");
    EXPECT_EQ(outcome.output, "");
  }
}

// The options as getopt_long reads them, wherever they stand: shortened while they stay unique,
// no value after "=", and "--" before the operands that start with "-".
TEST_F(ConvertCommandTest, ReadsOptionsAsGetoptLongDoes) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    // The start of the output, or the whole usage message without its hint.
    std::string text;
  };
  // --he, --vers, --c, --rep and --app are unique prefixes of real options. --replaced is longer
  // than any option, so it matches none. The --bogus case shows that every option is read before
  // --version acts. After "--" even "--help" counts as an operand: as the command word in one
  // case, and as a surplus operand in another.
  const Case cases[] = {
      {{"--he"}, kDone, "Usage: discat-convert export [LIST] CSV\n"},
      {{"check", "--vers"}, kDone, "discat-convert (Discat) 1.10\n"},
      {{"--v", "--bogus"}, kFailure, "unrecognized option '--bogus'"},
      {{"check", "--help=yes"}, kFailure, "option '--help' doesn't allow an argument"},
      {{"import", "--rep=1", "x.csv"}, kFailure, "option '--replace' doesn't allow an argument"},
      {{"--c", "check"}, kFailure, "option '--cut' belongs to import"},
      {{"import", "x.csv", "--rep", "--app"},
       kFailure,
       "--replace and --append exclude each other"},
      {{"--replaced", "import", "x.csv"}, kFailure, "unrecognized option '--replaced'"},
      {{"check", "--=x"}, kFailure, "unrecognized option '--=x'"},
      {{"check", "-vx"}, kFailure, "invalid option -- 'v'"},
      {{"--", "--help"},
       kFailure,
       "unknown command '--help'; the commands are export, import, check"},
      {{"export", "--", "a", "-b", "-c"}, kFailure, "extra operand '-c'"},
      {{"check", "--", "--cut", "--help"}, kFailure, "extra operand '--help'"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += " [" + argument + "]";
    SCOPED_TRACE("discat-convert" + shown);
    // Anything written straight to the process's stderr, rather than to the console's error
    // stream, is caught here and fails the next expectation.
    testing::internal::CaptureStderr();
    const Outcome outcome = Run(c.arguments);
    // getopt_long itself says nothing: the program reports each mistake once.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(outcome.status, c.status);
    if (c.status == kDone) {
      EXPECT_TRUE(outcome.output.starts_with(c.text)) << outcome.output;
      EXPECT_EQ(outcome.errors, "");
    } else {
      EXPECT_EQ(outcome.errors, "discat-convert: " + c.text +
                                    "\nTry 'discat-convert --help' for more information.\n");
      EXPECT_EQ(outcome.output, "");
    }
  }
}

TEST_F(ConvertCommandTest, ShortenedImportOptionsImport) {
  Write(Path("a.csv"), "Demo name\r\nFirst\r\n");
  ASSERT_EQ(Run({"import", Path("a.csv"), list_}).status, kDone);
  const std::string first = Read(list_);
  // --a expands to --append, so the list doubles. --re then expands to --replace and brings it
  // back to the single record.
  EXPECT_EQ(Run({"import", Path("a.csv"), "--a", list_}).status, kDone);
  EXPECT_EQ(Read(list_), first + first);
  EXPECT_EQ(Run({"--re", "import", Path("a.csv"), list_}).status, kDone);
  EXPECT_EQ(Read(list_), first);
  // A CSV whose name starts with "-" follows "--".
  Write(Path("-b.csv"), "Demo name\r\nFirst\r\n");
  const fs::path previous = fs::current_path();
  // Working from the folder lets the operand be the bare name -b.csv. The directory is restored
  // before the expectations run.
  fs::current_path(folder_);
  const Outcome dashed = Run({"import", "--replace", "--", "-b.csv", list_});
  fs::current_path(previous);
  EXPECT_EQ(dashed.status, kDone) << dashed.errors;
  EXPECT_EQ(Read(list_), first);
}

// With POSIXLY_CORRECT in the environment, getopt_long ends the options at the first operand.
TEST_F(ConvertCommandTest, PosixlyCorrectEndsTheOptionsAtTheFirstOperand) {
  // The variable affects the whole process, so it is removed before any expectation can end the
  // test. While it is set, --help before the command still acts. After "check", though, --help is
  // taken as the list operand and is looked up as a file.
  ASSERT_EQ(setenv("POSIXLY_CORRECT", "1", 1), 0);
  const Outcome help = Run({"--help", "check", "--bogus"});
  const Outcome extra = Run({"check", "--help"});
  ASSERT_EQ(unsetenv("POSIXLY_CORRECT"), 0);
  EXPECT_EQ(help.status, kDone);
  EXPECT_EQ(extra.errors, "discat-convert: --help: File not found.\n");
  // Read afresh without it.
  EXPECT_EQ(Run({"check", "--help"}).status, kDone);
}

TEST_F(ConvertCommandTest, HelpAndVersion) {
  const Outcome help = Run({"check", "--help"});
  EXPECT_EQ(help.status, kDone);
  EXPECT_TRUE(help.output.starts_with("Usage: discat-convert export [LIST] CSV\n")) << help.output;
  const Outcome version = Run({"--version"});
  EXPECT_EQ(version.status, kDone);
  EXPECT_EQ(version.output, "discat-convert (Discat) 1.10\n");
}

TEST_F(ConvertCommandTest, ExportsToAFileOrStandardOutput) {
  // Two records carrying code-page bytes in the name and group. In the CSV these bytes appear as
  // UTF-8; a field is quoted when it holds a comma or starts with a space, and each row ends with
  // CRLF.
  Write(list_, Saved("\xAF\xF3\xB3w", "", "") + Saved("Comma, Inc.", "\xA3\xB9ka", " x"));
  const std::string csv =
      "Demo name,Group,Disk ID,Size,Comment\r\n"
      "\xC5\xBB\xC3\xB3\xC5\x82w,,D1,1K,\r\n"
      "\"Comma, Inc.\",\xC5\x81\xC4\x85ka,D1,1K,\" x\"\r\n";
  // A CSV name of "-" sends the export to standard output.
  const Outcome to_output = Run({"export", list_, "-"});
  EXPECT_EQ(to_output.status, kDone);
  EXPECT_EQ(to_output.output, csv);
  EXPECT_EQ(to_output.errors, "");
  Write(Path("out.csv"), std::string(5000, 'o'));  // an older, longer file is replaced
  EXPECT_EQ(Run({"export", list_, Path("out.csv")}).status, kDone);
  EXPECT_EQ(Read(Path("out.csv")), csv);
}

TEST_F(ConvertCommandTest, ExportFailuresAreReportedAsDiscatReportsThem) {
  Write(list_, Saved("A", "", ""));
  // A FIFO gives a path that exists but is not a regular file, and the program must refuse it.
  ASSERT_EQ(mkfifo(Path("fifo.lst").c_str(), 0666), 0);
  struct Case {
    std::string list;
    std::string csv;
    std::string message;
  };
  // Writes to /dev/full always fail for lack of space, so that case yields "Disk full." Naming the
  // list itself as the CSV is refused outright.
  const Case cases[] = {
      {Path("missing.lst"), Path("x.csv"), Path("missing.lst") + ": File not found."},
      {Path("fifo.lst"), Path("x.csv"),
       Path("fifo.lst") + ": not a regular file: it cannot be read or written as a catalogue"},
      {list_, Path("no/such/folder.csv"), Path("no/such/folder.csv") + ": File not found."},
      {list_, "/dev/full", "/dev/full: Disk full."},
      {list_, list_, list_ + " is the list file itself; give another name for the CSV"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Run({"export", c.list, c.csv});
    EXPECT_EQ(outcome.status, kFailure) << c.message;
    EXPECT_EQ(outcome.errors, "discat-convert: " + c.message + "\n");
  }
  // None of the failures changed the list, and none created the CSV.
  EXPECT_EQ(Read(list_), Saved("A", "", ""));
  EXPECT_FALSE(fs::exists(Path("x.csv")));
}

// Export and check only read the list: a write-protected file, or one on a read-only medium,
// is exported and checked like any other.
TEST_F(ConvertCommandTest, ExportAndCheckReadAListTheyCannotWrite) {
  const std::string records = Saved("A", "", "") + Saved("B", "G", "");
  const std::string csv = "Demo name,Group,Disk ID,Size,Comment\r\nA,,D1,1K,\r\nB,G,D1,1K,\r\n";
  const std::string medium = Path("medium");
  fs::create_directory(medium);
  Write(Path("protected.lst"), records);
  // With read access only, opening the list for writing would fail, yet export and check must
  // still succeed.
  fs::permissions(Path("protected.lst"), fs::perms::owner_read);
  std::vector<std::string> lists = {Path("protected.lst")};
  bool mounted = false;
  // Mounting needs privileges. Where it fails, only the write-protected file is tried, and the
  // test ends as skipped.
  if (mount("tmpfs", medium.c_str(), "tmpfs", 0, "size=1m") == 0) {
    mounted = true;
    Write(medium + "/discat.lst", records);
    // Remounting read-only after the list is written gives a file that no one can write, whatever
    // their permissions.
    ASSERT_EQ(mount("tmpfs", medium.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m"), 0)
        << std::strerror(errno);
    lists.push_back(medium + "/discat.lst");
  }
  for (const std::string& list : lists) {
    SCOPED_TRACE(list);
    const Outcome exported = Run({"export", list, "-"});
    EXPECT_EQ(exported.errors, "");
    EXPECT_EQ(exported.status, kDone);
    EXPECT_EQ(exported.output, csv);
    const Outcome checked = Run({"check", list});
    EXPECT_EQ(checked.errors, "");
    EXPECT_EQ(checked.status, kDone);
    EXPECT_EQ(checked.output,
              list + ": 2 records\n" + list + ": a save writes it back unchanged\n");
  }
  if (mounted) {
    // A lazy detach lets the unmount succeed even while the mount is still in use, so the
    // temporary folder can be removed.
    umount2(medium.c_str(), MNT_DETACH);
  } else {
    GTEST_SKIP() << "no read-only tmpfs here: only the write-protected file was read";
  }
}

// A header's texts reach the terminal in the messages: its control characters and bytes that are
// no UTF-8 are shown escaped, never as they are.
TEST_F(ConvertCommandTest, ControlCharactersOfTheCsvAreShownEscaped) {
  // The second header name mixes escape sequences, BEL, a two-byte control character, a stray
  // 0xFF, a valid é and DEL. In the message every control byte and the invalid byte appear as
  // \xNN, and only the é passes through unchanged.
  Write(Path("hostile.csv"),
        "Demo name,\x1B]0;owned\x07\x1B[2J\xC2\x9B"
        "31m\xFF\xC3\xA9t\x7F\r\n");
  const Outcome outcome = Run({"import", Path("hostile.csv"), list_});
  EXPECT_EQ(outcome.status, kBadData);
  EXPECT_EQ(outcome.errors,
            "discat-convert: " + Path("hostile.csv") +
                ":1: column 2: unknown column "
                "\"\\x1B]0;owned\\x07\\x1B[2J\\xC2\\x9B31m\\xFF\xC3\xA9t\\x7F\"; the columns are "
                "Demo name, Group, Disk ID, Size, Comment\n"
                "discat-convert: nothing written to " +
                list_ + "\n");
  EXPECT_FALSE(fs::exists(list_));
}

// Records of random bytes, every byte value in every field, come back byte for byte.
TEST_F(ConvertCommandTest, EveryByteSurvivesExportAndImport) {
  // A fixed seed gives the same 2000 records on every run.
  std::mt19937 random(2024);
  std::string list;
  const auto text = [&](std::size_t capacity) {
    // Each field gets a random length from 0 to its capacity, and random byte values. Zero bytes
    // and the five undefined code-page bytes therefore occur in every position.
    std::string t(random() % (capacity + 1), '\0');
    for (char& c : t) c = static_cast<char>(random());
    return t;
  };
  for (int i = 0; i < 2000; ++i) {
    RecordImage image;
    const std::string name = text(80), group = text(80), disk = text(20), size = text(20),
                      comment = text(80);
    MakeSavedImage({name, group, disk, size, comment}, image);
    list.append(reinterpret_cast<const char*>(image), kRecordSize);
  }
  Write(list_, list);
  const Outcome exported = Run({"export", list_, "-"});
  ASSERT_EQ(exported.status, kDone) << exported.errors;
  const Outcome imported = Run({"import", "-", Path("back.lst")}, exported.output);
  ASSERT_EQ(imported.status, kDone) << imported.errors;
  // Wrapping the comparison in EXPECT_TRUE keeps gtest from printing both large lists when they
  // differ.
  EXPECT_TRUE(Read(Path("back.lst")) == list);
}

TEST_F(ConvertCommandTest, ImportCreatesReplacesOrAppends) {
  Write(Path("a.csv"), "Demo name,Comment\r\nFirst,one\r\n");
  // The second CSV uses semicolons, LF line ends, lower-case headers and another column order.
  // Import still matches each column by its name.
  Write(Path("b.csv"), "comment;demo name\nsecond;Second\n");
  EXPECT_EQ(Run({"import", Path("a.csv"), list_}).status, kDone);
  // The first CSV has no Disk ID or Size column, so those two fields, the 42 bytes from offset
  // 162, stay all zero instead of holding "D1" and "1K".
  EXPECT_EQ(Read(list_), Saved("First", "", "one").replace(162, 42, std::string(42, '\0')));

  const std::string first = Read(list_);
  // Without --replace or --append an existing list is refused and left unchanged.
  const Outcome refused = Run({"import", Path("b.csv"), list_});
  EXPECT_EQ(refused.status, kFailure);
  EXPECT_EQ(refused.errors, "discat-convert: " + list_ +
                                " already exists; give --replace to replace it or --append to add "
                                "the rows after its records\n");
  EXPECT_EQ(Read(list_), first);

  EXPECT_EQ(Run({"import", "--append", Path("b.csv"), list_}).status, kDone);
  const std::string second = Saved("Second", "", "second").replace(162, 42, std::string(42, '\0'));
  EXPECT_EQ(Read(list_), first + second);
  EXPECT_EQ(Run({"import", Path("b.csv"), list_, "--replace"}).status, kDone);
  EXPECT_EQ(Read(list_), second);
  // The folder holds only the two CSVs and the list, with no temporary file left over.
  EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"a.csv", "b.csv", "discat.lst"}));
}

TEST_F(ConvertCommandTest, BadDataIsReportedAndNothingIsWritten) {
  // Rows 3 to 6 each fail in a different way. The 30-character Disk ID is 10 over the field's 20.
  // All the errors are gathered first, with a hint about --cut because one text was too long;
  // nothing is written afterwards.
  Write(Path("bad.csv"),
        "Demo name,Group,Disk ID\r\n"
        "ok,ok,ok\r\n"
        "Chinese \xE4\xB8\xAD,ok,ok\r\n"
        "ok,ok," +
            std::string(30, 'd') +
            "\r\n"
            "a,b,c,d\r\n"
            "\"never closed\r\n");
  const Outcome created = Run({"import", Path("bad.csv"), list_});
  EXPECT_EQ(created.status, kBadData);
  const std::string csv = Path("bad.csv");
  EXPECT_EQ(created.errors,
            "discat-convert: " + csv +
                ":3: column \"Demo name\": the character U+4E2D (\xE4\xB8\xAD) is not in "
                "Windows-1250\n"
                "discat-convert: " +
                csv +
                ":4: column \"Disk ID\": a text of 30 characters, 10 more than the field's 20\n"
                "discat-convert: " +
                csv +
                ":5: 4 fields, more than the 3 columns of the header\n"
                "discat-convert: " +
                csv +
                ":6: column \"Demo name\": the quote that opens this field never closes\n"
                "discat-convert: --cut stores the first characters of a text that is longer than "
                "its field\n"
                "discat-convert: nothing written to " +
                list_ + "\n");
  EXPECT_FALSE(fs::exists(list_));

  Write(list_, Saved("Old", "", ""));
  EXPECT_EQ(Run({"import", "--replace", Path("bad.csv"), list_}).status, kBadData);
  // --cut would only fix the overlong Disk ID, so the remaining errors still block the write and
  // the old list stays.
  EXPECT_EQ(Run({"import", "--append", "--cut", Path("bad.csv"), list_}).status, kBadData);
  EXPECT_EQ(Read(list_), Saved("Old", "", ""));
  EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"bad.csv", "discat.lst"}));
}

TEST_F(ConvertCommandTest, ACsvThatCannotBeReadIsAFailure) {
  const Outcome missing = Run({"import", Path("none.csv"), list_});
  EXPECT_EQ(missing.status, kFailure);
  EXPECT_EQ(missing.errors, "discat-convert: " + Path("none.csv") + ": File not found.\n");
  // A folder given as the CSV is reported as "File access denied."
  const Outcome folder = Run({"import", folder_.string(), list_});
  EXPECT_EQ(folder.status, kFailure);
  EXPECT_EQ(folder.errors, "discat-convert: " + folder_.string() + ": File access denied.\n");
  EXPECT_FALSE(fs::exists(list_));
}

// A file size limit makes the write fail half-way: the old list stays whole.
TEST_F(ConvertCommandTest, AFailedImportLeavesTheOldListWhole) {
  std::string csv = "Demo name,Comment\r\n";
  for (int i = 0; i < 5000; ++i) csv += "Production " + std::to_string(i) + ",demo\r\n";
  Write(Path("big.csv"), csv);  // 1.4 MB as a list
  Write(list_, Saved("Old", "", ""));
  Outcome outcome{};
  {
    // The limit applies only inside this block, so the later reads and comparisons are not bound
    // by it.
    const test::FileSizeLimit limit(100 * 1024);
    ASSERT_TRUE(limit.Set());
    outcome = Run({"import", "--replace", Path("big.csv"), list_});
  }
  EXPECT_EQ(outcome.status, kFailure);
  EXPECT_EQ(outcome.errors, "discat-convert: " + list_ + ": Disk full.\n");
  // The write ran past the limit, yet the old one-record list is whole and no partial file
  // remains.
  EXPECT_EQ(Read(list_), Saved("Old", "", ""));
  EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"big.csv", "discat.lst"}));
}

TEST_F(ConvertCommandTest, CheckTellsWhatASaveWouldChange) {
  Write(list_, Saved("A", "", "") + Saved("B", "", ""));
  const Outcome clean = Run({"check", list_});
  EXPECT_EQ(clean.status, kDone);
  EXPECT_EQ(clean.output, list_ + ": 2 records\n" + list_ + ": a save writes it back unchanged\n");

  std::string dirty;
  // Twelve copies of one record, changed by their position counting from 1. Record 3 gets a length
  // byte of 21 at offset 162, one above the Disk ID's capacity of 20. Records 2 to 12 get 0 as
  // their last byte. Records 5 and 7 get a nonzero byte at offset 90, which lies after a text.
  for (int i = 1; i <= 12; ++i) {
    std::string image = Saved("N", "G", "C");
    if (i == 3) image[162] = 21;
    if (i >= 2) image[285] = 0;
    if (i == 5 || i == 7) image[90] = 'x';
    dirty += image;
  }
  // Four bytes, fewer than a whole record, sit past the last record.
  Write(list_, dirty + "tail");
  const Outcome changed = Run({"check", list_});
  EXPECT_EQ(changed.status, kBadData);
  // A list of problem records shows only its first ten numbers, so record 12 does not appear among
  // the eleven.
  EXPECT_EQ(changed.output,
            list_ + ": 12 records\n" + list_ +
                ": 4 bytes after the last whole record, which a save drops\n" + list_ +
                ": 1 record with a length byte above its field's capacity, which loading cuts "
                "to the capacity: 3\n" +
                list_ +
                ": 11 records with a last byte other than 1, which a save sets to 1; the first "
                "10: 2, 3, 4, 5, 6, 7, 8, 9, 10, 11\n" +
                list_ +
                ": 2 records with bytes other than zero after a text, which a save sets to "
                "zero: 5, 7\n");
  const Outcome missing = Run({"check", Path("none.lst")});
  EXPECT_EQ(missing.status, kFailure);
  EXPECT_EQ(missing.errors, "discat-convert: " + Path("none.lst") + ": File not found.\n");
}

// Without LIST the commands work on discat.lst in the working directory.
TEST_F(ConvertCommandTest, TheListIsDiscatLstInTheWorkingDirectory) {
  const fs::path previous = fs::current_path();
  // The directory is restored before any expectation runs, so a failure cannot leave later tests
  // in the wrong folder.
  fs::current_path(folder_);
  Write("in.csv", "Demo name\r\nHere\r\n");
  const int imported = Run({"import", "in.csv"}).status;
  const Outcome checked = Run({"check"});
  const int exported = Run({"export", "out.csv"}).status;
  fs::current_path(previous);
  EXPECT_EQ(imported, kDone);
  EXPECT_EQ(checked.output, "discat.lst: 1 record\ndiscat.lst: a save writes it back unchanged\n");
  EXPECT_EQ(exported, kDone);
  // Columns absent from the imported CSV come back empty in the export.
  EXPECT_EQ(Read(Path("out.csv")), "Demo name,Group,Disk ID,Size,Comment\r\nHere,,,,\r\n");
}

// The invented catalogue of 100,000 lines is clean, and comes back byte for byte. It holds none
// of the five bytes that Windows-1250 leaves undefined, which iconv, the benchmark's reference,
// refuses to convert.
TEST_F(ConvertCommandTest, ASampleCatalogueComesBackByteForByte) {
  sample::WriteSampleFile(list_, 100000);
  EXPECT_EQ(Run({"check", list_}).status, kDone);
  // Each of the five bytes is checked, so the round trip below can be held against iconv.
  EXPECT_EQ(Read(list_).find_first_of("\x81\x83\x88\x90\x98"), std::string::npos);
  ASSERT_EQ(Run({"export", list_, Path("sample.csv")}).status, kDone);
  const Outcome imported = Run({"import", Path("sample.csv"), Path("back.lst")});
  ASSERT_EQ(imported.status, kDone) << imported.errors;
  EXPECT_TRUE(Read(Path("back.lst")) == Read(list_));
}

}  // namespace
}  // namespace discat::convert
