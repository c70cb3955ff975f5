// discat-bench N: builds a catalogue of N invented lines and measures the program on it. Prints
// one line per figure: name value unit.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_support.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: discat-bench N\n");
    return 2;
  }
  const long long count = std::atoll(argv[1]);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  discat::bench::Run(count);
  return 0;
}
