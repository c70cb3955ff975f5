#include "bench_support.h"
#include "window/Unit1.h"

namespace discat::bench {

void RunFilterBenchmarks(Tmainform& /*form*/) {}

}  // namespace discat::bench
