// Discat: a catalogue of demoscene productions and the disks they are stored on.
#include <QApplication>
#include <csignal>

#include "catalogue/Messages.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Text.h"
#include "window/Unit1.h"

int main(int argc, char* argv[]) {
  // A file size limit must show up as a failed write ("Disk full"), not end the program.
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication application(argc, argv);
  QApplication::setApplicationName(discat::toolkit::ToQString(discat::messages::kApplicationTitle));
  discat::toolkit::QtMessageBoxes boxes;
  discat::Tmainform mainform(boxes);
  return QApplication::exec();
}
