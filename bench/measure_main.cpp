// discat-measure OUTPUT PROGRAM [ARGUMENT]...: runs PROGRAM with its standard output going to the
// file OUTPUT ("-" keeps it), waits for it and prints one line: its exit status, its wall time
// and its processor time in seconds, and its peak resident memory in kilobytes.
//
// The benchmark measures programs through this small process rather than starting them itself:
// a program's peak memory counts the memory of the process it was started from, and the
// benchmark's own is large.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {

double Seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: discat-measure OUTPUT PROGRAM [ARGUMENT]...\n");
    return 2;
  }
  const double start = Now();
  const pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    if (argv[1][0] != '-' || argv[1][1] != '\0') {
      const int output = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (output < 0 || dup2(output, STDOUT_FILENO) < 0) _exit(127);
    }
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return 2;
  const double wall = Now() - start;
  std::printf("%d %.6f %.6f %ld\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128, wall,
              Seconds(usage.ru_utime) + Seconds(usage.ru_stime), usage.ru_maxrss);
  return 0;
}
