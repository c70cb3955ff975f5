// discat-convert on the benchmark's list file, against iconv converting the same file from
// Windows-1250 to UTF-8. Each program runs in a process of its own, started and measured by
// discat-measure, so that its time and its peak memory are its own.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"

extern char** environ;

namespace discat::bench {

namespace {

namespace fs = std::filesystem;

struct ChildRun {
  bool succeeded = false;
  double seconds = 0;
  double cpu_seconds = 0;
  double peak_megabytes = 0;
};

// Runs a program through discat-measure, with its standard output going to output (when given),
// and reads what discat-measure found.
ChildRun RunChild(const std::vector<std::string>& program, const std::string& output = "") {
  const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path();
  const std::string result =
      fs::temp_directory_path() / ("discat-measure-" + std::to_string(getpid()));
  std::vector<std::string> arguments = {(folder / "discat-measure").string(),
                                        output.empty() ? "-" : output};
  arguments.insert(arguments.end(), program.begin(), program.end());
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, result.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ChildRun run;
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(child, &status, 0);
    int exit_status = -1;
    long peak_kilobytes = 0;
    std::ifstream(result) >> exit_status >> run.seconds >> run.cpu_seconds >> peak_kilobytes;
    run.succeeded = exit_status == 0;
    run.peak_megabytes = static_cast<double>(peak_kilobytes) * 1024.0 / 1e6;
  }
  posix_spawn_file_actions_destroy(&actions);
  fs::remove(result);
  return run;
}

// The fastest of three runs, since other work on the machine only ever slows a run down; the
// highest peak memory of them.
ChildRun BestOfThree(const std::vector<std::string>& arguments, const std::string& output = "") {
  ChildRun best = RunChild(arguments, output);
  for (int i = 0; i < 2; ++i) {
    const ChildRun run = RunChild(arguments, output);
    best.succeeded = best.succeeded && run.succeeded;
    best.seconds = std::min(best.seconds, run.seconds);
    best.cpu_seconds = std::min(best.cpu_seconds, run.cpu_seconds);
    best.peak_megabytes = std::max(best.peak_megabytes, run.peak_megabytes);
  }
  return best;
}

bool SameFiles(const std::string& a, const std::string& b) {
  if (fs::file_size(a) != fs::file_size(b)) return false;
  std::ifstream first(a, std::ios::binary);
  std::ifstream second(b, std::ios::binary);
  std::vector<char> x(1 << 20);
  std::vector<char> y(1 << 20);
  while (first && second) {
    first.read(x.data(), static_cast<std::streamsize>(x.size()));
    second.read(y.data(), static_cast<std::streamsize>(y.size()));
    if (first.gcount() != second.gcount() ||
        !std::equal(x.begin(), x.begin() + first.gcount(), y.begin())) {
      return false;
    }
  }
  return true;
}

void ReportRun(const std::string& name, const ChildRun& run, const ChildRun& reference) {
  if (!run.succeeded) std::fprintf(stderr, "%s failed\n", name.c_str());
  Report(name, run.seconds, "s");
  Report(name + "_per_iconv", run.seconds / reference.seconds, "ratio");
  Report(name + "_cpu", run.cpu_seconds, "s");
  Report(name + "_cpu_per_iconv", run.cpu_seconds / reference.cpu_seconds, "ratio");
  Report(name + "_peak_memory", run.peak_megabytes, "MB");
}

}  // namespace

void RunConvertBenchmarks(const std::string& folder, const std::string& list_file) {
  const std::string convert =
      (fs::read_symlink("/proc/self/exe").parent_path() / "discat-convert").string();
  const std::string csv = folder + "/catalogue.csv";
  const std::string imported = folder + "/imported.lst";
  const std::string iconv_output = folder + "/iconv.txt";

  const ChildRun reference =
      BestOfThree({"iconv", "-f", "CP1250", "-t", "UTF-8", list_file}, iconv_output);
  if (!reference.succeeded) std::fprintf(stderr, "iconv failed on %s\n", list_file.c_str());
  Report("convert_iconv_reference", reference.seconds, "s");
  Report("convert_iconv_reference_cpu", reference.cpu_seconds, "s");

  const ChildRun exported = BestOfThree({convert, "export", list_file, csv});
  ReportRun("convert_export", exported, reference);
  Report("convert_csv_size", static_cast<double>(fs::file_size(csv)) / 1e6, "MB");
  // The import writes its list with the window's save, flushed to disk before it ends.
  const ChildRun import = BestOfThree({convert, "import", "--replace", csv, imported});
  ReportRun("convert_import", import, reference);

  const double limit = static_cast<double>(fs::file_size(list_file) + fs::file_size(csv)) / 1e6;
  Report("convert_memory_limit_list_plus_csv", limit, "MB");
  Report("convert_export_peak_per_limit", exported.peak_megabytes / limit, "ratio");
  Report("convert_import_peak_per_limit", import.peak_megabytes / limit, "ratio");
  Report("convert_round_trip_identical", SameFiles(list_file, imported) ? 1 : 0, "yes");

  fs::remove(csv);
  fs::remove(imported);
  fs::remove(iconv_output);
}

}  // namespace discat::bench
