// Starting and awaiting the wrapped command.
#include "child_command.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace tandem2device {

pid_t startCommand(char** command) {
  const pid_t child = fork();
  if (child == 0) {
    execvp(command[0], command);
    std::perror(command[0]);
    _exit(127);
  }
  return child;
}

int waitForCommand(pid_t child) {
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) < 0) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace tandem2device
