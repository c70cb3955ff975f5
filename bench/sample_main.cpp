// discat-sample N FILE: writes N invented catalogue records to FILE, for trying the program out
// (name the file discat.lst) and for the benchmarks.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <string_view>

#include "SampleCatalogue.h"

namespace {

constexpr std::string_view kUsage =
    "usage: discat-sample N FILE\n"
    "  writes N invented catalogue records (286 bytes each) to FILE, replacing it;\n"
    "  N is a non-negative whole number\n";

// The record count: digits only, no sign or blanks, and within 64 bits.
std::optional<std::uint64_t> ParseCount(std::string_view text) {
  std::uint64_t count = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, count);
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<std::uint64_t> count =
      argc == 3 ? ParseCount(argv[1]) : std::optional<std::uint64_t>{};
  if (!count || std::strlen(argv[2]) == 0) {
    std::cerr << kUsage;
    return 2;
  }
  try {
    discat::sample::WriteSampleFile(argv[2], *count);
  } catch (const std::exception& failure) {
    std::cerr << "discat-sample: " << failure.what() << '\n';
    return 1;
  }
  return 0;
}
