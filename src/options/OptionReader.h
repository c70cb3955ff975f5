// The options of a GNU command line, read with getopt_long, for discat and discat-convert alike:
// long options without arguments, shortened as far as they stay unambiguous, "--" ending them,
// and operands after them (or anywhere, unless POSIXLY_CORRECT is set). The mistakes come back
// in the words GNU programs use, for the program to report with its own name.
#pragma once

#include <getopt.h>

#include <string>
#include <string_view>
#include <vector>

namespace discat::options {

// A long option that takes no argument. Values start at kFirstValue, above every character, so
// that a long option given an argument is told apart from an unknown short option.
struct LongOption {
  const char* name;
  int value;
};
inline constexpr int kFirstValue = 0x100;

class OptionReader {
 public:
  static constexpr int kEnd = -1;
  static constexpr int kMistake = '?';

  OptionReader(std::string_view program, const std::vector<std::string>& arguments,
               std::vector<LongOption> options);
  OptionReader(const OptionReader&) = delete;
  OptionReader& operator=(const OptionReader&) = delete;

  // The next option's value, kMistake for a wrong one (see Mistake), or kEnd after the last.
  int Next();
  // What is wrong with the option that Next() refused, as one line without the program's name.
  std::string Mistake() const;
  // "--name" of an option's value, however shortened the user typed it.
  std::string FullName(int value) const;
  // The operands, in their order, once Next() returned kEnd.
  std::vector<std::string> Operands() const;

 private:
  std::string_view NameOf(int value) const;
  int OptionsStartingWith(std::string_view argument) const;

  std::vector<LongOption> options_;
  // What getopt_long reads: the program's name, then the arguments, which it reorders so that
  // the operands follow the options.
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
  std::vector<::option> table_;
};

}  // namespace discat::options
