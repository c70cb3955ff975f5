// The filter bar's "OK" on the whole catalogue: with a typical setting (two categories and a group
// text) and with every box unticked, each as the button runs it, fill of the grid included.
#include <chrono>
#include <string>
#include <string_view>

#include "bench_support.h"
#include "window/Unit1.h"

namespace discat::bench {

namespace {

void SetTypicalFilter(Tmainform& form) {
  form.c_pr->SetChecked(true);
  form.c_dem->SetChecked(true);
  form.c_msx->SetChecked(true);
  form.fl_group->SetChecked(true);
  form.fl_ed_group->SetText("an");
}

// Every box unticked: "OK" shows the whole catalogue again, as the benchmarks after these expect.
void ClearFilter(Tmainform& form) {
  form.c_pr->SetChecked(false);
  form.c_dem->SetChecked(false);
  form.c_msx->SetChecked(false);
  form.fl_group->SetChecked(false);
  form.fl_ed_group->SetText("");
}

// "OK" as the button runs it: inside the handler guard, which brings the grid's view up to date.
void ReportOk(Tmainform& form, std::string_view name) {
  const double seconds = SecondsFor([&] { form.Button1->Click(); });
  Report(name, seconds, "s");
  long long shown = 0;
  for (const ProductionRecord* record : form.production_list->Entries()) shown += record->shown;
  Report(std::string(name) + "_lines_shown", static_cast<double>(shown), "lines");
}

}  // namespace

void RunFilterBenchmarks(Tmainform& form) {
  form.Setfilters1Click();
  SetTypicalFilter(form);
  Report("filter_applyfilters_typical", SecondsFor([&] { form.ApplyFilters(); }), "s");
  ReportOk(form, "filter_ok_typical");

  form.Setfilters1Click();
  ClearFilter(form);
  ReportOk(form, "filter_ok_all_unticked");
}

}  // namespace discat::bench
