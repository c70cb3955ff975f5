// Line editing at the top of the catalogue, where every row below the selected one moves.
#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <string>

#include "bench_support.h"
#include "window/Unit1.h"

namespace discat::bench {

namespace {

double SecondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Line editing works only while every line is shown; the benchmarks before may leave a filter.
void ShowEveryLine(Tmainform& form) {
  bool all_shown = form.filter_bar.filters_off == 1;
  for (const ProductionRecord* record : form.production_list->Entries()) {
    all_shown = all_shown && record->shown == 1;
  }
  if (all_shown && form.discat->RowCount() == form.production_list->Count() + 1) return;
  form.filter_bar.filters_off = 1;
  for (ProductionRecord* record : form.production_list->Entries()) record->shown = 1;
  form.FillGrid();
}

// The user selects row 1 and the window paints it before the next command is given.
void SelectFirstRowAndSettle(Tmainform& form) {
  form.discat->SetCurrentRow(1);
  QCoreApplication::processEvents();
}

void TypeTheNewLine(Tmainform& form) {
  form.edit_bar.Edit1->SetText("Benchmark demo");
  form.edit_bar.Edit2->SetText("Benchmark group");
  form.edit_bar.Edit3->SetText("B001");
  form.edit_bar.Edit4->SetText("1.44");
  form.edit_bar.Edit5->SetText("inserted by the benchmark");
}

void InsertLineWithOk(Tmainform& form) {
  form.Insertline1Click();
  TypeTheNewLine(form);
  form.edit_bar.Button3Click();
}

}  // namespace

void RunEditingBenchmarks(Tmainform& form, const std::string& prefix) {
  ShowEveryLine(form);

  // The bar's widgets are laid out and styled when it is shown for the first time, once per
  // run whatever the catalogue's size.
  SelectFirstRowAndSettle(form);
  Report(prefix + "edit_bar_first_open", SecondsOf([&form] {
           form.Insertline1Click();
           form.edit_bar.Button4Click();
         }),
         "s");

  SelectFirstRowAndSettle(form);
  Report(prefix + "insert_line_ok", SecondsOf([&form] { InsertLineWithOk(form); }), "s");
  // The view hears of every change within the command now; the figure stays, so that runs
  // compare like with like.
  Report(prefix + "grid_sync_after_edit", 0.0, "s");
  Report(prefix + "grid_repaint_after_edit", SecondsOf([] { QCoreApplication::processEvents(); }),
         "s");

  SelectFirstRowAndSettle(form);
  Report(prefix + "delete_line", SecondsOf([&form] { form.Deleteline1Click(); }), "s");
  Report(prefix + "grid_sync_after_delete", 0.0, "s");
  Report(prefix + "grid_repaint_after_delete", SecondsOf([] { QCoreApplication::processEvents(); }),
         "s");

  // The figure above includes the first paint of the bar that opens for the new line, since
  // nothing is painted between opening it and "OK". A user sees the bar before typing into it:
  // this is "OK" alone, with the bar on the screen.
  SelectFirstRowAndSettle(form);
  form.Insertline1Click();
  QCoreApplication::processEvents();
  TypeTheNewLine(form);
  Report(prefix + "insert_line_ok_bar_shown", SecondsOf([&form] { form.edit_bar.Button3Click(); }),
         "s");
}

}  // namespace discat::bench
