// Other copies of Discat in processes of their own: a copy that holds the folder's lock, one that
// is saving when it gets a signal, one that waits in its event loop. The child is this test
// program started again with "--child" and a role (main() sends it to RunChild), or the real
// program itself.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "window/WindowFixture.h"

namespace discat::testing {

using namespace std::chrono_literals;

class ChildProcess {
 public:
  // Starts program with the arguments, in working_directory when one is given. Its standard
  // input and output are pipes to this process; its errors go where this program's go.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& working_directory = "");
  // Kills and reaps a child that is still running.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // This test program as a child in the role, with the role's arguments.
  static ChildProcess Role(const std::string& role, const std::vector<std::string>& arguments);
  // The program "discat" built beside this test program.
  static std::string DiscatProgram();

  pid_t Pid() const { return pid_; }
  // The next line the child writes, without its newline; empty at its end or after the timeout.
  std::string ReadLine(std::chrono::milliseconds timeout = 30s);
  void WriteLine(const std::string& line);
  void Signal(int signal) const;
  // Whether the child has installed a handler for the signal (it is "caught").
  bool Catches(int signal) const;
  // Waits for the child's end; its wait status, or nothing after the timeout.
  std::optional<int> Wait(std::chrono::milliseconds timeout = 30s);

 private:
  pid_t pid_ = -1;
  int to_child_ = -1;
  int from_child_ = -1;
  std::string pending_;
};

// The lines that the role "hold-lock-and-save" saves.
std::vector<Line> LinesOfTheOtherCopy();

// Whether the program was started as a child, and running its role; returns the exit status.
bool IsChild(int argc, char* argv[]);
int RunChild(int argc, char* argv[]);

}  // namespace discat::testing
