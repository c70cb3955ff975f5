// SIGTERM, SIGINT and SIGHUP (kill, Ctrl+C in a terminal, the end of a session) end the program
// as closing its window would with nobody there to answer: every box that is open is dismissed
// as Esc would, no question is asked, nothing is saved, and the event loop ends, so that the
// program leaves through the end of main.
//
// A signal is only noted when it arrives and handled between events. A save handles no event
// until it has renamed its file or removed its temporary one, so a signal during a save lets
// the save finish first. The program's wait for another copy's save asks TerminationRequested()
// and gives up.
#pragma once

#include <memory>

namespace discat::toolkit {

// One for the program, made after the application object and before the window.
class TerminationSignals {
 public:
  TerminationSignals();
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  // Runs in the event loop after a signal: ends every event loop that runs, now and later.
  void EndEventLoops();

  // Watches the pipe that the signal handler writes to.
  struct Notifier;
  std::unique_ptr<Notifier> notifier_;
};

// Whether one of the signals has arrived since the TerminationSignals were made.
bool TerminationRequested();

}  // namespace discat::toolkit
