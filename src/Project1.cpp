// Discat: a catalogue of demoscene productions and the disks they are stored on.
#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <csignal>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "launch/CommandLine.h"
#include "toolkit/Application.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/TerminationSignals.h"
#include "window/Messages.h"
#include "window/Unit1.h"

namespace {

// The icon at every size compiled into the program (see data/icons).
QIcon ApplicationIcon() {
  QIcon icon;
  QDirIterator sizes(QStringLiteral(":/icons"), QDirIterator::Subdirectories);
  while (sizes.hasNext()) {
    const QString file = sizes.next();
    if (sizes.fileInfo().isFile()) icon.addFile(file);
  }
  return icon;
}

}  // namespace

int main(int argc, char* argv[]) {
  // The command line is answered before any window, so --help and mistakes need no display; a
  // folder to work in becomes the working directory, where everything finds "discat.lst".
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const discat::launch::CommandLine command_line = discat::launch::ParseCommandLine(arguments);
  if (const std::optional<int> status =
          discat::launch::FollowCommandLine(command_line, std::cout, std::cerr)) {
    return *status;
  }

  // A file size limit must show up as a failed write ("Disk full"), not end the program.
  std::signal(SIGXFSZ, SIG_IGN);
  // Qt sees the program's name only: the arguments were Discat's, and are used up.
  int qt_argc = argc > 0 ? 1 : 0;
  QApplication application(qt_argc, argv);
  discat::toolkit::SetApplicationTitle(discat::messages::kApplicationTitle);
  QApplication::setDesktopFileName(QStringLiteral(DISCAT_APP_ID));
  QApplication::setWindowIcon(ApplicationIcon());
  const discat::toolkit::TerminationSignals ending;
  discat::toolkit::QtMessageBoxes boxes;
  discat::Tmainform mainform(boxes);
  return QApplication::exec();
}
