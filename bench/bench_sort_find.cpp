#include "bench_support.h"
#include "window/Unit1.h"

namespace discat::bench {

void RunSortAndFindBenchmarks(Tmainform& /*form*/) {}

}  // namespace discat::bench
