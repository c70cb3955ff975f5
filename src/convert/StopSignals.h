// SIGTERM, SIGINT and SIGHUP (kill, Ctrl+C, the end of a session) while an import writes the list
// file: the signal is only noted, the write stops at its next record (or before its rename), the
// temporary file is removed, and then the program ends by the signal. At any other time the
// signal ends the program at once, as it always did: nothing is left behind then.
#pragma once

#include <array>
#include <csignal>

namespace discat::convert {

// One for the program, for as long as main runs; the signals' earlier handling comes back after.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  std::array<struct sigaction, 3> previous_{};
};

// While the object lives, a signal is noted rather than ending the program.
class StoppableWork {
 public:
  StoppableWork();
  ~StoppableWork();
  StoppableWork(const StoppableWork&) = delete;
  StoppableWork& operator=(const StoppableWork&) = delete;
};

// The signal noted during stoppable work, 0 when none.
int StopSignal();

// Ends the program by the signal noted, when there is one: the caller's status is then no longer
// what its parent sees.
void EndByStopSignal();

}  // namespace discat::convert
