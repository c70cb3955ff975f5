// discat-bench N: builds a catalogue of N invented lines and measures the program on it; then,
// in a fresh process of its own, start-up and peak memory on N lines whose texts are all at full
// length; then, from a million lines on, in another process, line editing on ten million lines.
// Prints one line per figure: name value unit.
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "bench_support.h"

namespace {

// The hidden options that make the process measure the full-length catalogue alone, or line
// editing on a large catalogue alone.
constexpr std::string_view kFullLengthOnly = "--full-length-only";
constexpr std::string_view kLargeEditingOnly = "--large-editing-only";
// Line editing moves every entry after the selected one; from a million lines on, the run also
// measures it on this many.
constexpr long long kLargeEditingLines = 10000000;

bool ParseCount(std::string_view text, long long& count) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, count);
  return !text.empty() && error == std::errc{} && stop == end && count >= 0;
}

// Runs this program again with a hidden option, so that the peak memory it reports is that of
// the one catalogue alone; the peak of a process never goes down.
int RunInFreshProcess(std::string_view hidden_option, const std::string& count) {
  // Everything the child needs is made before the fork: between fork and exec it may only call
  // functions that take no lock.
  std::string program = "discat-bench";
  std::string option(hidden_option);
  std::string count_text = count;
  char* arguments[] = {program.data(), option.data(), count_text.data(), nullptr};
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  if (child < 0) {
    std::perror("discat-bench: fork");
    return 1;
  }
  if (child == 0) {
    execv("/proc/self/exe", arguments);
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "discat-bench: the measurement with %s failed\n", option.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool full_length_only = argc == 3 && argv[1] == kFullLengthOnly;
  const bool large_editing_only = argc == 3 && argv[1] == kLargeEditingOnly;
  long long count = 0;
  if ((argc != 2 && !full_length_only && !large_editing_only) ||
      !ParseCount(argv[argc - 1], count)) {
    std::fprintf(stderr,
                 "usage: discat-bench N\n"
                 "  measures the program on N invented lines, N a non-negative whole number\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (full_length_only) {
    discat::bench::RunFullLengthStartup(count);
    return 0;
  }
  if (large_editing_only) {
    discat::bench::RunLargeEditing(count);
    return 0;
  }
  discat::bench::Run(count);
  if (const int failed = RunInFreshProcess(kFullLengthOnly, argv[1])) return failed;
  if (count < 1000000) return 0;
  return RunInFreshProcess(kLargeEditingOnly, std::to_string(kLargeEditingLines));
}
