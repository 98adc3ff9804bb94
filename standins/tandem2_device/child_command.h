// The command a Linux-side stand-in wraps: started as a child process whose output passes straight
// through, then waited for.
#pragma once

#include <sys/types.h>

namespace tandem2device {

// Starts command (null-terminated, argv form). -1 when no process could be made; a command that
// cannot be executed exits with 127, as it would from a shell.
pid_t startCommand(char** command);

// The command's exit status, 128 + the signal that ended it, or 1 when there is nothing to wait for.
int waitForCommand(pid_t child);

}  // namespace tandem2device
