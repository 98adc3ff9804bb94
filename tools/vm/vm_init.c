// The virtual machine's first process: mounts this machine's root filesystem, shared from the host
// over virtiofs, runs one command script there and powers off, leaving the command's exit status
// for the host. Everything it knows comes from the kernel command line:
//   kavrel.run=DIR   the run directory on the shared filesystem (command.sh in, output and status out)
// Built static: it runs before any library is reachable.
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <net/if.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/reboot.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#define SHARED_TAG "kavrel-root"
#define NEW_ROOT "/newroot"

static void say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  fputs("kavrel-vm-init: ", stderr);
  vfprintf(stderr, format, args);
  fputc('\n', stderr);
  va_end(args);
}

// Powers off without a status: the host reports a virtual machine that failed.
static void give_up(const char* what) {
  say("%s: %s", what, strerror(errno));
  sync();
  reboot(RB_POWER_OFF);
  _exit(1);
}

static void must_mount(const char* source, const char* target, const char* type, unsigned long flags,
                       const char* options) {
  mkdir(target, 0755);
  if (mount(source, target, type, flags, options) != 0) give_up(target);
}

static char* kernel_parameter(const char* name) {
  static char line[4096];
  FILE* file = fopen("/proc/cmdline", "r");
  if (!file || !fgets(line, sizeof line, file)) give_up("/proc/cmdline");
  fclose(file);
  const size_t length = strlen(name);
  for (char* word = strtok(line, " \n"); word; word = strtok(NULL, " \n"))
    if (strncmp(word, name, length) == 0 && word[length] == '=') return strdup(word + length + 1);
  return NULL;
}

// The modules named in /modules/order, in that order (each after those it depends on).
static void load_modules(void) {
  FILE* order = fopen("/modules/order", "r");
  if (!order) give_up("/modules/order");
  char name[256];
  while (fscanf(order, "%255s", name) == 1) {
    char path[300];
    snprintf(path, sizeof path, "/modules/%s.ko", name);
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0 || (syscall(SYS_finit_module, fd, "", 0) != 0 && errno != EEXIST)) give_up(path);
    close(fd);
  }
  fclose(order);
}

// The device appears while its driver loads; give it a moment rather than fail at once.
static void mount_shared_root(void) {
  mkdir(NEW_ROOT, 0755);
  for (int attempt = 0; mount(SHARED_TAG, NEW_ROOT, "virtiofs", 0, NULL) != 0; ++attempt) {
    if (attempt == 100) give_up("mounting the shared root filesystem");
    usleep(50000);
  }
}

static void switch_to_shared_root(void) {
  const char* moved[] = {"/dev", "/proc", "/sys"};
  for (size_t i = 0; i < sizeof moved / sizeof *moved; ++i) {
    char target[64];
    snprintf(target, sizeof target, NEW_ROOT "%s", moved[i]);
    if (mount(moved[i], target, NULL, MS_MOVE, NULL) != 0) give_up(target);
  }
  if (chdir(NEW_ROOT) != 0 || mount(".", "/", NULL, MS_MOVE, NULL) != 0 || chroot(".") != 0 || chdir("/") != 0)
    give_up("switching to the shared root");
}

// The guest's own /tmp, except that a work tree checked out under the host's /tmp (where the run
// directory lies) stays in view: its top folder is carried over from the shared filesystem.
static void own_tmp_keeping(const char* run) {
  static const char prefix[] = "/tmp/";
  char top[4096] = "";
  if (strncmp(run, prefix, sizeof prefix - 1) == 0) {
    const char* name = run + sizeof prefix - 1;
    const size_t length = strcspn(name, "/");
    if (length > 0 && length < sizeof top - sizeof prefix) snprintf(top, sizeof top, "%s%.*s", prefix, (int)length, name);
  }
  if (top[0]) {
    must_mount("/tmp", "/run/host-tmp", NULL, MS_BIND, NULL);
  }
  must_mount("tmpfs", "/tmp", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777");
  if (top[0]) {
    char shared[4200];
    snprintf(shared, sizeof shared, "/run/host-tmp/%s", top + sizeof prefix - 1);
    must_mount(shared, top, NULL, MS_BIND, NULL);
    umount2("/run/host-tmp", MNT_DETACH);
  }
}

// What programs expect of a running system; Wine's server sockets must not live on the shared
// filesystem, so /tmp is the guest's own.
static void prepare_system(const char* run) {
  // devtmpfs lacks the links that udev would make; shells need /dev/fd for process substitution.
  const char* links[][2] = {{"/proc/self/fd", "/dev/fd"},
                            {"/proc/self/fd/0", "/dev/stdin"},
                            {"/proc/self/fd/1", "/dev/stdout"},
                            {"/proc/self/fd/2", "/dev/stderr"}};
  for (size_t i = 0; i < sizeof links / sizeof *links; ++i)
    if (symlink(links[i][0], links[i][1]) != 0 && errno != EEXIST) give_up(links[i][1]);
  must_mount("devpts", "/dev/pts", "devpts", MS_NOSUID | MS_NOEXEC, "gid=5,mode=620,ptmxmode=666");
  must_mount("tmpfs", "/dev/shm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777");
  must_mount("tmpfs", "/run", "tmpfs", MS_NOSUID | MS_NODEV, "mode=755");
  own_tmp_keeping(run);
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  struct ifreq loopback;
  memset(&loopback, 0, sizeof loopback);
  strcpy(loopback.ifr_name, "lo");
  if (s < 0 || ioctl(s, SIOCGIFFLAGS, &loopback) != 0) give_up("loopback");
  loopback.ifr_flags |= IFF_UP | IFF_RUNNING;
  if (ioctl(s, SIOCSIFFLAGS, &loopback) != 0) give_up("loopback");
  close(s);
}

// The emulated clock chip is right only to the second; a file just created on the shared
// filesystem carries the host's time to the nanosecond.
static void set_clock_from_host(const char* run) {
  char path[4096];
  snprintf(path, sizeof path, "%s/clock", run);
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  struct stat stamp;
  if (fd < 0 || fstat(fd, &stamp) != 0) give_up(path);
  close(fd);
  if (clock_settime(CLOCK_REALTIME, &stamp.st_mtim) != 0) give_up("setting the clock");
}

static void mark(const char* run, const char* name, const char* text) {
  char path[4096], fresh[4100];
  snprintf(path, sizeof path, "%s/%s", run, name);
  snprintf(fresh, sizeof fresh, "%s.new", path);
  FILE* file = fopen(fresh, "w");
  if (!file || fputs(text, file) < 0 || fclose(file) != 0 || rename(fresh, path) != 0) give_up(path);
}

static pid_t start_command(const char* run) {
  char script[4096], output[4096];
  snprintf(script, sizeof script, "%s/command.sh", run);
  snprintf(output, sizeof output, "%s/output", run);
  const pid_t child = fork();
  if (child < 0) give_up("fork");
  if (child == 0) {
    setsid();
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(output, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (in < 0 || out < 0) give_up(output);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    execl("/bin/bash", "bash", script, (char*)NULL);
    give_up("/bin/bash");
  }
  return child;
}

// As the first process, every orphan is ours to reap while the command runs.
static int await_command(pid_t command) {
  for (;;) {
    int status;
    const pid_t ended = wait(&status);
    if (ended < 0 && errno == EINTR) continue;
    if (ended < 0) give_up("wait");
    if (ended == command) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
}

// Whatever the command left running (a Wine server, say) ends before the filesystem is synced.
static void end_the_rest(void) {
  kill(-1, SIGTERM);
  for (int i = 0; i < 20 && waitpid(-1, NULL, WNOHANG) >= 0; ++i) usleep(50000);
  kill(-1, SIGKILL);
  while (wait(NULL) > 0) {
  }
}

int main(void) {
  must_mount("proc", "/proc", "proc", 0, NULL);
  must_mount("sysfs", "/sys", "sysfs", 0, NULL);
  must_mount("devtmpfs", "/dev", "devtmpfs", 0, NULL);
  const char* run = kernel_parameter("kavrel.run");
  if (!run) {
    errno = EINVAL;
    give_up("no kavrel.run= on the kernel command line");
  }
  load_modules();
  mount_shared_root();
  switch_to_shared_root();
  prepare_system(run);
  set_clock_from_host(run);
  mark(run, "booted", "");

  const int status = await_command(start_command(run));
  end_the_rest();
  sync();
  char text[16];
  snprintf(text, sizeof text, "%d\n", status);
  mark(run, "status", text);
  sync();
  reboot(RB_POWER_OFF);
  return 0;
}
