// discat-convert: a Discat catalogue to and from CSV, and a check of a list file.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "catalogue/ByteStreams.h"
#include "convert/ConvertCommand.h"
#include "convert/StopSignals.h"

int main(int argc, char* argv[]) {
  // A file size limit must show up as a failed write ("Disk full"), not end the program.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  discat::FileSource input("-");
  discat::FileSink output("-");
  discat::convert::Console console{input, output, std::cerr};
  const discat::convert::StopSignals signals;
  const int status = discat::convert::RunConvert(arguments, console);
  discat::convert::EndByStopSignal();
  return status;
}
