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
  form.filter_bar.c_pr->SetChecked(true);
  form.filter_bar.c_dem->SetChecked(true);
  form.filter_bar.c_msx->SetChecked(true);
  form.filter_bar.fl_group->SetChecked(true);
  form.filter_bar.fl_ed_group->SetText("an");
}

// Every box unticked: "OK" shows the whole catalogue again, as the benchmarks after these expect.
void ClearFilter(Tmainform& form) {
  form.filter_bar.c_pr->SetChecked(false);
  form.filter_bar.c_dem->SetChecked(false);
  form.filter_bar.c_msx->SetChecked(false);
  form.filter_bar.fl_group->SetChecked(false);
  form.filter_bar.fl_ed_group->SetText("");
}

// "OK" as the button runs it: inside the handler guard, which brings the grid's view up to date.
void ReportOk(Tmainform& form, std::string_view name) {
  const double seconds = SecondsFor([&] { form.filter_bar.Button1->Click(); });
  Report(name, seconds, "s");
  long long shown = 0;
  for (const ProductionRecord* record : form.production_list->Entries()) shown += record->shown;
  Report(std::string(name) + "_lines_shown", static_cast<double>(shown), "lines");
}

}  // namespace

void RunFilterBenchmarks(Tmainform& form) {
  form.Setfilters1Click();
  SetTypicalFilter(form);
  Report("filter_applyfilters_typical", SecondsFor([&] { form.filter_bar.ApplyFilters(); }), "s");
  ReportOk(form, "filter_ok_typical");

  form.Setfilters1Click();
  ClearFilter(form);
  ReportOk(form, "filter_ok_all_unticked");
}

}  // namespace discat::bench
