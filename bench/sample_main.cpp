// discat-sample [--full-length] N FILE: writes N invented catalogue records to FILE, for trying
// the program out (name the file discat.lst) and for the benchmarks.
#include <charconv>
#include <cstdint>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SampleCatalogue.h"

namespace {

constexpr std::string_view kProgram = "discat-sample";

constexpr std::string_view kUsage =
    "usage: discat-sample [--full-length] N FILE\n"
    "  writes N invented catalogue records (286 bytes each) to FILE, replacing it;\n"
    "  N is a non-negative whole number\n"
    "  --full-length  every text at its field's full length (80, 80, 20, 20, 80 characters)\n"
    "  --help         show this help and exit\n";

// The record count: digits only, no sign or blanks, and within 64 bits.
std::optional<std::uint64_t> ParseCount(std::string_view text) {
  // std::from_chars takes no leading blanks, stops at the first non-digit and reports a value
  // beyond 64 bits as an error, so "12x", " 12" and "18446744073709551616" are all refused;
  // leading zeros are accepted.
  std::uint64_t count = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, count);
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return count;
}

// Prints the problem, then the usage text, to standard error; 2 is the exit status for every
// mistake on the command line.
int WrongUsage(std::string_view problem) {
  std::cerr << kProgram << ": " << problem << '\n' << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  auto lengths = discat::sample::TextLengths::kVaried;
  std::vector<std::string_view> operands;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // Anything shorter than two characters, such as "-" alone, or not starting with '-', is an
    // operand, and after "--" every argument is one, so a file named "--help" can still be given.
    if (options_ended || argument.size() < 2 || argument[0] != '-') {
      operands.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument == "--full-length") {
      lengths = discat::sample::TextLengths::kFull;
    } else if (argument == "--help") {
      std::cout << kUsage;
      return 0;
    } else {
      return WrongUsage("unrecognized option '" + std::string(argument) + "'");
    }
  }
  // Exactly two operands: the count first, then the file.
  if (operands.size() != 2) {
    return WrongUsage(operands.size() < 2 ? "missing operand"
                                          : "extra operand '" + std::string(operands[2]) + "'");
  }
  const std::optional<std::uint64_t> count = ParseCount(operands[0]);
  if (!count) return WrongUsage("invalid record count '" + std::string(operands[0]) + "'");
  if (operands[1].empty()) return WrongUsage("empty file name");
  // Failures in writing come as exceptions and end with status 1, kept apart from the 2 of usage
  // mistakes.
  try {
    discat::sample::WriteSampleFile(std::string(operands[1]), *count, lengths);
  } catch (const std::exception& failure) {
    std::cerr << kProgram << ": " << failure.what() << '\n';
    return 1;
  }
  return 0;
}
