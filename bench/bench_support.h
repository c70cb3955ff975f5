#pragma once

#include <string>
#include <string_view>

namespace discat::bench {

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
void RunEditingBenchmarks(Tmainform& form);
// Runs every measurement on a catalogue of count lines.
void Run(long long count);

}  // namespace discat::bench
