#include "bench_support.h"
#include "window/Unit1.h"

namespace discat::bench {

void RunEditingBenchmarks(Tmainform& /*form*/) {}

}  // namespace discat::bench
