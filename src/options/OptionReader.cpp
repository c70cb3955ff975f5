#include "options/OptionReader.h"

#include <utility>

#include "options/Texts.h"

namespace discat::options {

OptionReader::OptionReader(std::string_view program, const std::vector<std::string>& arguments,
                           std::vector<LongOption> options)
    : options_(std::move(options)) {
  texts_.emplace_back(program);
  texts_.insert(texts_.end(), arguments.begin(), arguments.end());
  for (std::string& text : texts_) pointers_.push_back(text.data());
  pointers_.push_back(nullptr);
  for (const LongOption& long_option : options_) {
    table_.push_back({long_option.name, no_argument, nullptr, long_option.value});
  }
  table_.push_back({nullptr, 0, nullptr, 0});
  // getopt_long keeps its place between calls: optind 0 starts it afresh (and has it read
  // POSIXLY_CORRECT again), so that every reader reads its own arguments. opterr 0 keeps it
  // quiet, since the mistakes are reported in the program's own words.
  optind = 0;
  opterr = 0;
}

int OptionReader::Next() {
  return getopt_long(static_cast<int>(texts_.size()), pointers_.data(), "", table_.data(), nullptr);
}

// optopt holds the unknown short option, the value of a long option given an argument it does
// not take, or 0 for a long option that is unknown or ambiguous, which getopt_long has passed as
// a whole.
std::string OptionReader::Mistake() const {
  if (optopt >= kFirstValue) {
    return Join({"option ", Quoted(FullName(optopt)), " doesn't allow an argument"});
  }
  if (optopt != 0) {
    const char letter = static_cast<char>(optopt);
    return Join({"invalid option -- ", Quoted(std::string_view(&letter, 1))});
  }
  const std::string_view argument = pointers_[static_cast<std::size_t>(optind - 1)];
  if (OptionsStartingWith(argument) > 1) {
    return Join({"option ", Quoted(argument), " is ambiguous"});
  }
  return Join({"unrecognized option ", Quoted(argument)});
}

std::string OptionReader::FullName(int value) const {
  return Join({"--", NameOf(value)});
}

std::vector<std::string> OptionReader::Operands() const {
  return {pointers_.begin() + optind, pointers_.end() - 1};
}

std::string_view OptionReader::NameOf(int value) const {
  for (const LongOption& long_option : options_) {
    if (long_option.value == value) return long_option.name;
  }
  return {};
}

// How many long options start with the name of "--name" or "--name=value".
int OptionReader::OptionsStartingWith(std::string_view argument) const {
  const std::string_view body = argument.substr(2);
  const std::string_view name = body.substr(0, body.find('='));
  int count = 0;
  for (const LongOption& long_option : options_) {
    if (!name.empty() && std::string_view(long_option.name).starts_with(name)) ++count;
  }
  return count;
}

}  // namespace discat::options
