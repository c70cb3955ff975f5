// The three sorts, on their own and as whole commands with the fill, against the system's sort
// program on the same lines; and a search through the whole catalogue that finds nothing.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench_support.h"
#include "catalogue/SortOrders.h"
#include "window/Unit1.h"

namespace discat::bench {

namespace {

struct SortCommand {
  std::string_view name;
  Comparison compare;
  void (Tmainform::*command)();
};

constexpr SortCommand kSortCommands[] = {
    {"sort_by_name", CompareByName, &Tmainform::Name1Click},
    {"sort_by_group", CompareByGroup, &Tmainform::Group1Click},
    {"sort_by_disk_id", CompareByDiskId, &Tmainform::DiskID1Click},
};

// The catalogue in the order it was loaded, put back before each measurement so that every sort
// starts from the same order.
class LoadedOrder {
 public:
  explicit LoadedOrder(Tmainform& form) : form_(form), entries_(form.production_list->Entries()) {}
  void Restore() { form_.production_list->Entries() = entries_; }

 private:
  Tmainform& form_;
  std::vector<ProductionRecord*> entries_;
};

// One line per record, the five texts as stored, separated by tabs.
void WriteTabSeparated(const ProductionList& list, const std::filesystem::path& path) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  for (const ProductionRecord* record : list.Entries()) {
    file << record->demo_name.View() << '\t' << record->group.View() << '\t'
         << record->disk_id.View() << '\t' << record->size.View() << '\t' << record->comment.View()
         << '\n';
  }
}

// The system's sort program, by the first column without regard to case, bytes compared as they
// are: about the work that sorting by demo name does.
double ReferenceSortSeconds(const ProductionList& list) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("discat-bench-sort-" + std::to_string(getpid()) + ".txt");
  WriteTabSeparated(list, path);
  const std::string command =
      "LC_ALL=C sort -f -t \"\t\" -k1,1 '" + path.string() + "' -o /dev/null";
  int status = 0;
  const double seconds = SecondsFor([&] { status = std::system(command.c_str()); });
  std::filesystem::remove(path);
  if (status != 0) std::fprintf(stderr, "reference sort failed: %d\n", status);
  return seconds;
}

void MeasureSorts(Tmainform& form, LoadedOrder& loaded, double reference_seconds) {
  for (const SortCommand& sort : kSortCommands) {
    loaded.Restore();
    const double sort_seconds = SecondsFor([&] { SortList(*form.production_list, sort.compare); });
    Report(std::string(sort.name) + "_sortlist", sort_seconds, "s");
    loaded.Restore();
    // As the menu runs it: inside the handler guard, which brings the grid's view up to date.
    const double command_seconds =
        SecondsFor([&] { form.Guard().Run([&] { (form.*sort.command)(); }); });
    Report(std::string(sort.name) + "_command", command_seconds, "s");
    if (sort.compare == CompareByName) {
      Report("sort_by_name_sortlist_per_reference", sort_seconds / reference_seconds, "ratio");
      Report("sort_by_name_command_per_reference", command_seconds / reference_seconds, "ratio");
    }
  }
}

// All three columns ticked and a text that no line holds: the search walks the whole catalogue.
void MeasureFindWithoutMatch(Tmainform& form) {
  form.find_bar.txt_ed->SetText("Quxzbe");
  form.find_bar.ck_demo->SetChecked(true);
  form.find_bar.ck_group->SetChecked(true);
  form.find_bar.ck_comment->SetChecked(true);
  const double seconds = SecondsFor([&] { form.find_bar.FindFirst(); });
  if (form.find_bar.find_active != 0) std::fprintf(stderr, "find: the text was found after all\n");
  Report("find_whole_catalogue_no_match", seconds, "s");
  form.find_bar.txt_ed->SetText("");
  form.find_bar.ck_demo->SetChecked(false);
  form.find_bar.ck_group->SetChecked(false);
  form.find_bar.ck_comment->SetChecked(false);
}

}  // namespace

void RunSortAndFindBenchmarks(Tmainform& form) {
  LoadedOrder loaded(form);
  const double reference_seconds = ReferenceSortSeconds(*form.production_list);
  Report("reference_sort_f_first_column", reference_seconds, "s");
  MeasureSorts(form, loaded, reference_seconds);
  // The benchmarks that follow see the catalogue as it was loaded.
  loaded.Restore();
  form.Guard().Run([&] { form.FillGrid(); });
  MeasureFindWithoutMatch(form);
}

}  // namespace discat::bench
