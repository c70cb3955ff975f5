#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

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

namespace {

// A folder of this process's own for the catalogue file, removed at the end.
class BenchFolder {
 public:
  BenchFolder()
      : path_(std::filesystem::temp_directory_path() /
              ("discat-bench-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

  std::string Path() const { return path_.string(); }
  std::string ListFile() const { return (path_ / "discat.lst").string(); }
  // The window's journal of unsaved changes goes here too, and goes with the folder.
  void KeepJournalsHere() const { setenv("XDG_STATE_HOME", Path().c_str(), 1); }

 private:
  std::filesystem::path path_;
};

// Writes the catalogue and reports its size; every figure's name begins with prefix.
void WriteCatalogue(const std::string& list_file, long long count, sample::TextLengths lengths,
                    const std::string& prefix) {
  sample::WriteSampleFile(list_file, static_cast<std::uint64_t>(count), lengths);
  Report(prefix + "records", static_cast<double>(count), "lines");
  Report(prefix + "file_size", static_cast<double>(std::filesystem::file_size(list_file)) / 1e6,
         "MB");
}

// Opens the window on the catalogue and reports the start-up, the process's peak memory so far
// and one more fill; every figure's name begins with prefix.
std::unique_ptr<Tmainform> MeasureStartup(const std::string& list_file, SilentBoxes& boxes,
                                          const std::string& prefix) {
  const double file_bytes = static_cast<double>(std::filesystem::file_size(list_file));

  const auto start = std::chrono::steady_clock::now();
  auto form = std::make_unique<Tmainform>(boxes, list_file);
  const auto loaded = std::chrono::steady_clock::now();
  Report(prefix + "startup_formcreate_to_fillgrid",
         std::chrono::duration<double>(loaded - start).count(), "s");
  Report(prefix + "peak_resident_memory", PeakResidentMegabytes(), "MB");
  Report(prefix + "peak_memory_per_file_size", PeakResidentMegabytes() * 1048576.0 / file_bytes,
         "ratio");
  // The fill alone, as every sort and every filter runs it again.
  const auto fill_start = std::chrono::steady_clock::now();
  form->FillGrid();
  Report(prefix + "fillgrid_with_view_sync",
         std::chrono::duration<double>(std::chrono::steady_clock::now() - fill_start).count(), "s");
  return form;
}

}  // namespace

void Run(long long count) {
  const BenchFolder folder;
  WriteCatalogue(folder.ListFile(), count, sample::TextLengths::kVaried, "");
  // discat-convert runs in processes of its own, so its figures leave this process's peak alone.
  RunConvertBenchmarks(folder.Path(), folder.ListFile());
  SilentBoxes boxes;
  folder.KeepJournalsHere();
  auto form = MeasureStartup(folder.ListFile(), boxes, "");
  RunCommandBenchmarks(*form);
}

void RunFullLengthStartup(long long count) {
  const BenchFolder folder;
  WriteCatalogue(folder.ListFile(), count, sample::TextLengths::kFull, "full_length_");
  SilentBoxes boxes;
  folder.KeepJournalsHere();
  MeasureStartup(folder.ListFile(), boxes, "full_length_");
}

void RunLargeEditing(long long count) {
  const BenchFolder folder;
  sample::WriteSampleFile(folder.ListFile(), 0);
  SilentBoxes boxes;
  Tmainform form(boxes, folder.ListFile());
  ProductionList& list = *form.production_list;
  list.Reserve(static_cast<std::size_t>(count));
  for (long long i = 0; i < count; ++i) {
    ProductionRecord* record = list.NewRecord();
    sample::MakeRecord(static_cast<std::uint64_t>(i), *record);
    list.Add(record);
  }
  form.FillGrid();
  Report("large_records", static_cast<double>(count), "lines");
  RunEditingBenchmarks(form, "large_");
}

}  // namespace discat::bench
