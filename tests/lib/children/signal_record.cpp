// A stand-in for a program the application starts (the desktop's opener, the
// office converter): it appends one line to the file named by
// CALVANE_SIGNAL_RECORD, "<pid> <leads its session: 1 or 0> <SigBlk>
// <SigIgn>" (the blocked and ignored signals as /proc says them), and ends
// with 0. Not a shell script: the shell sets its own signal mask at its start.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

int main() {
  const char* record = std::getenv("CALVANE_SIGNAL_RECORD");
  if (!record) return 2;
  std::ifstream status("/proc/self/status");
  std::string line, blocked, ignored;
  while (std::getline(status, line)) {
    if (line.rfind("SigBlk:", 0) == 0) blocked = line.substr(line.find_first_not_of(" \t", 7));
    if (line.rfind("SigIgn:", 0) == 0) ignored = line.substr(line.find_first_not_of(" \t", 7));
  }
  const std::string text = std::to_string(getpid()) + (getsid(0) == getpid() ? " 1 " : " 0 ") + blocked + " " +
                            ignored + "\n";
  // One write to a file opened for appending: the line comes whole.
  const int fd = open(record, O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (fd < 0 || write(fd, text.data(), text.size()) != ssize_t(text.size())) return 3;
  close(fd);
  return 0;
}
