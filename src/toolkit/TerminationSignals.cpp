#include "toolkit/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace discat::toolkit {

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// The handler may touch nothing but these: a flag and the writing end of a pipe whose reading
// end the event loop watches.
volatile std::sig_atomic_t g_requested = 0;
int g_pipe[2] = {-1, -1};
std::array<struct sigaction, kSignals.size()> g_previous{};

extern "C" void NoteSignal(int) {
  const int saved = errno;
  g_requested = 1;
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

struct TerminationSignals::Notifier : QSocketNotifier {
  using QSocketNotifier::QSocketNotifier;
};

TerminationSignals::TerminationSignals() {
  if (g_pipe[0] >= 0) throw std::logic_error("TerminationSignals made twice");
  if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("no pipe for signals");
  g_requested = 0;
  notifier_ = std::make_unique<Notifier>(g_pipe[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
    char bytes[16];
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    EndEventLoops();
  });
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted reads and writes of a save start again rather than fail.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &g_previous[i]);
}

TerminationSignals::~TerminationSignals() {
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  notifier_.reset();
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
  g_requested = 0;
}

// QCoreApplication::exit ends every event loop that runs, the boxes' loops included: each box
// returns as if dismissed with Esc, and a box that opens afterwards returns at once. The
// application's own loop forgets an ending that came before it started (a signal during a box
// at start-up), so the ending is repeated for as long as the program runs.
void TerminationSignals::EndEventLoops() {
  QCoreApplication::exit(0);
  QTimer::singleShot(10, notifier_.get(), [this] { EndEventLoops(); });
}

bool TerminationRequested() {
  return g_requested != 0;
}

}  // namespace discat::toolkit
