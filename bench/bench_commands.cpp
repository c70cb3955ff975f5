/*
 * Runs the sort-and-find, filter and line-editing benchmarks on one window, in that order.
 */
#include "bench_support.h"
#include "window/Unit1.h"

namespace discat::bench {

void RunCommandBenchmarks(Tmainform& form) {
  RunSortAndFindBenchmarks(form);
  RunFilterBenchmarks(form);
  RunEditingBenchmarks(form);
}

}  // namespace discat::bench
