// Pseudo-terminals behind Wine COM ports.
#include "pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tandem2device {
namespace {

[[noreturn]] void fail(const char* what) {
  std::perror(what);
  std::exit(3);
}

// Makes the terminal the controlling terminal of a new session and then just waits. Opening the
// far end without O_NOCTTY as a session leader adopts it; the descriptor is not kept.
pid_t startGuard(const char* farEnd) {
  int ready[2];
  if (pipe(ready) != 0) fail("pipe");
  const pid_t guard = fork();
  if (guard < 0) fail("fork");
  if (guard == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    setsid();
    signal(SIGHUP, SIG_IGN);
    const int fd = open(farEnd, O_RDWR);
    if (fd >= 0) close(fd);
    const char done = fd >= 0 ? 1 : 0;
    (void)!write(ready[1], &done, 1);
    for (;;) pause();
  }
  close(ready[1]);
  char done = 0;
  if (read(ready[0], &done, 1) != 1 || !done) fail("guarding the pseudo-terminal");
  close(ready[0]);
  return guard;
}

}  // namespace

PseudoTerminal::PseudoTerminal(std::string link) : link_(std::move(link)) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) fail("posix_openpt");
  termios raw{};
  tcgetattr(master_, &raw);
  cfmakeraw(&raw);
  tcsetattr(master_, TCSANOW, &raw);
  guard_ = startGuard(ptsname(master_));
  // Replaced in one step, so a link left by an earlier run that was killed does no harm.
  const std::string fresh = link_ + ".new";
  unlink(fresh.c_str());
  if (symlink(ptsname(master_), fresh.c_str()) != 0 || rename(fresh.c_str(), link_.c_str()) != 0) fail(link_.c_str());
}

PseudoTerminal::~PseudoTerminal() {
  unlink(link_.c_str());
  close(master_);
  kill(guard_, SIGKILL);
  waitpid(guard_, nullptr, 0);
}

size_t PseudoTerminal::read(uint8_t* bytes, size_t size, int timeoutMs) {
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0 || !(p.revents & POLLIN)) {
    // With the far end closed poll returns at once; keep to the caller's pace.
    if (p.revents & POLLHUP) usleep(timeoutMs * 1000);
    return 0;
  }
  const ssize_t n = ::read(master_, bytes, size);
  return n > 0 ? static_cast<size_t>(n) : 0;
}

bool PseudoTerminal::farEndOpenAt(speed_t speed) const {
  // This end reports a hang-up while nobody has the far end open (the guard opened and closed it
  // once, so from the start), and its terminal settings are the far end's.
  pollfd p{master_, 0, 0};
  if (poll(&p, 1, 0) < 0 || (p.revents & POLLHUP)) return false;
  termios line{};
  return tcgetattr(master_, &line) == 0 && cfgetospeed(&line) == speed;
}

void PseudoTerminal::write(const uint8_t* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(master_, bytes, size);
    if (n <= 0) return;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
}

}  // namespace tandem2device
