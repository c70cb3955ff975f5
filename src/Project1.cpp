// Discat: a catalogue of demoscene productions and the disks they are stored on.
#include <QApplication>
#include <csignal>

#include "toolkit/Application.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/TerminationSignals.h"
#include "window/Messages.h"
#include "window/Unit1.h"

int main(int argc, char* argv[]) {
  // A file size limit must show up as a failed write ("Disk full"), not end the program.
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication application(argc, argv);
  discat::toolkit::SetApplicationTitle(discat::messages::kApplicationTitle);
  const discat::toolkit::TerminationSignals ending;
  discat::toolkit::QtMessageBoxes boxes;
  discat::Tmainform mainform(boxes);
  return QApplication::exec();
}
