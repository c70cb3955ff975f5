#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace discat::bench {

// The wall time of one run of work, in seconds.
template <typename Work>
double SecondsFor(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Prints one figure: name value unit.
void Report(std::string_view name, double value, std::string_view unit);
}  // namespace discat::bench

namespace discat {
class Tmainform;
}

namespace discat::bench {

// The commands measured on the loaded window: sorts, find, filters, line editing.
void RunCommandBenchmarks(Tmainform& form);
// Each group of commands, measured on the loaded window (one file each).
void RunSortAndFindBenchmarks(Tmainform& form);
void RunFilterBenchmarks(Tmainform& form);
// Line editing's figures are named with prefix before their names.
void RunEditingBenchmarks(Tmainform& form, const std::string& prefix = "");
// discat-convert's export and import of the list file, against iconv on the same file.
void RunConvertBenchmarks(const std::string& folder, const std::string& list_file);
// Runs every measurement on a catalogue of count lines.
void Run(long long count);
// Measures only the start-up on a catalogue of count lines whose texts are all at full length.
// Run in a process of its own, so that its peak memory is not the other catalogue's.
void RunFullLengthStartup(long long count);
// Measures only line editing, on a catalogue of count lines made in memory rather than read from
// a file, so that a very large one costs no disk; its figures begin with "large_".
void RunLargeEditing(long long count);

}  // namespace discat::bench
