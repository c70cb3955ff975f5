#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "SampleCatalogue.h"
#include "bench_support.h"
#include "toolkit/MessageBoxes.h"
#include "window/Unit1.h"

namespace discat::bench {

namespace {

class SilentBoxes : public toolkit::MessageBoxes {
 public:
  void Information(std::string_view) override {}
  toolkit::Answer Confirm(std::string_view, toolkit::Answer) override {
    return toolkit::Answer::kNo;
  }
  void ErrorReport(std::string_view text) override {
    std::fprintf(stderr, "error report: %.*s\n", static_cast<int>(text.size()), text.data());
  }
};

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

void Report(std::string_view name, double value, std::string_view unit) {
  std::printf("%.*s %.4f %.*s\n", static_cast<int>(name.size()), name.data(), value,
              static_cast<int>(unit.size()), unit.data());
  std::fflush(stdout);
}

void Run(long long count) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("discat-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string list_file = (folder / "discat.lst").string();
  sample::WriteSampleFile(list_file, static_cast<std::uint64_t>(count));
  Report("records", static_cast<double>(count), "lines");
  Report("file_size", static_cast<double>(std::filesystem::file_size(list_file)) / 1e6, "MB");
  RunConvertBenchmarks(folder.string(), list_file);

  SilentBoxes boxes;
  const auto start = std::chrono::steady_clock::now();
  auto form = std::make_unique<Tmainform>(boxes, list_file);
  const auto loaded = std::chrono::steady_clock::now();
  Report("startup_formcreate_to_fillgrid", std::chrono::duration<double>(loaded - start).count(),
         "s");
  form->discat->Sync();
  Report("peak_resident_memory", PeakResidentMegabytes(), "MB");
  Report("peak_memory_per_file_size",
         PeakResidentMegabytes() * 1048576.0 /
             static_cast<double>(std::filesystem::file_size(list_file)),
         "ratio");
  // The fill alone, as every sort and every filter runs it again.
  const auto fill_start = std::chrono::steady_clock::now();
  form->FillGrid();
  form->discat->Sync();
  Report("fillgrid_with_view_sync",
         std::chrono::duration<double>(std::chrono::steady_clock::now() - fill_start).count(), "s");
  RunCommandBenchmarks(*form);
  form.reset();
  std::filesystem::remove_all(folder);
}

}  // namespace discat::bench
