#include "convert/StopSignals.h"

#include <atomic>

namespace discat::convert {

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// Lock-free atomics are safe in a signal handler; an import may run on a thread of a test.
std::atomic<int> g_stoppable{0};
std::atomic<int> g_noted{0};
static_assert(std::atomic<int>::is_always_lock_free);

void EndBy(int signal) {
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

extern "C" void NoteOrEnd(int signal) {
  if (g_stoppable.load() > 0) {
    g_noted.store(signal);
    return;
  }
  // Raised again with the default action: delivered as soon as this handler returns.
  EndBy(signal);
}

}  // namespace

StopSignals::StopSignals() {
  g_noted.store(0);
  struct sigaction action {};
  action.sa_handler = NoteOrEnd;
  sigemptyset(&action.sa_mask);
  // A write that a signal interrupts starts again; the stop comes at the next record.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &previous_[i]);
}

StopSignals::~StopSignals() {
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
  g_noted.store(0);
}

StoppableWork::StoppableWork() {
  g_stoppable.fetch_add(1);
}

StoppableWork::~StoppableWork() {
  g_stoppable.fetch_sub(1);
}

int StopSignal() {
  return g_noted.load();
}

void EndByStopSignal() {
  const int signal = StopSignal();
  if (signal != 0) EndBy(signal);
}

}  // namespace discat::convert
