// ia32-probe: says whether this machine's kernel and processor run 32-bit x86 code, by switching
// to the 32-bit user code segment, running one instruction there and coming back. Asking whether
// an i386 program starts is not enough: a binfmt_misc emulator would start it while Wine still
// could not work.
//   prints "yes", exits 0: the round trip worked;
//   prints "no", exits 1:  the kernel refused the far return into the 32-bit segment;
//   exits 2, saying why on standard error: the probe itself failed (a fault anywhere else, memory
//   or code it needs that lies above 4 GiB). That is never an answer.
// Build: cc -no-pie -O1 -o ia32-probe ia32_probe.c   (the 32-bit code's jump back needs an address
// below 4 GiB)
#define _GNU_SOURCE
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

void ia32_round_trip(void* stack_below_4gib);
extern const char ia32_far_return[];

// Selectors of the Linux x86-64 user code segments: 0x23 for 32-bit code, 0x33 for 64-bit code.
// Nothing but memory is trusted across the stay in 32-bit mode: the upper halves of the general
// registers are undefined afterwards (some processors clear them), so the 64-bit stack pointer
// comes back from a variable and the callee-saved registers from that stack. The 32-bit code runs
// on a stack it can address.
__asm__(
    ".data\n"
    "saved_rsp: .quad 0\n"
    ".text\n"
    ".globl ia32_round_trip\n"
    ".globl ia32_far_return\n"
    "ia32_round_trip:\n"
    "  pushq %rbx\n"
    "  pushq %rbp\n"
    "  pushq %r12\n"
    "  pushq %r13\n"
    "  pushq %r14\n"
    "  pushq %r15\n"
    "  movq %rsp, saved_rsp(%rip)\n"
    "  movq %rdi, %rsp\n"
    "  pushq $0x23\n"
    "  leaq 1f(%rip), %rax\n"
    "  pushq %rax\n"
    "ia32_far_return:\n"
    "  lretq\n"
    ".code32\n"
    "1:\n"
    "  nop\n"
    "  ljmp $0x33, $2f\n"
    ".code64\n"
    "2:\n"
    "  movq saved_rsp(%rip), %rsp\n"
    "  popq %r15\n"
    "  popq %r14\n"
    "  popq %r13\n"
    "  popq %r12\n"
    "  popq %rbp\n"
    "  popq %rbx\n"
    "  ret\n");

static void say(int fd, const char* text) {
  ssize_t ignored = write(fd, text, strlen(text));
  (void)ignored;
}

// Runs on its own stack: whatever the stack pointer held when the fault came, the handler can run.
static void on_fault(int signal, siginfo_t* info, void* context) {
  (void)info;
  const ucontext_t* state = context;
  if (state->uc_mcontext.gregs[REG_RIP] == (greg_t)(uintptr_t)ia32_far_return) {
    say(STDOUT_FILENO, "no\n");
    _exit(1);
  }
  char text[160];
  snprintf(text, sizeof text, "ia32-probe: %s at %#llx, not at the switch into 32-bit code (%p)\n",
           strsignal(signal), (unsigned long long)state->uc_mcontext.gregs[REG_RIP], (void*)ia32_far_return);
  say(STDERR_FILENO, text);
  _exit(2);
}

static int fail(const char* why) {
  fprintf(stderr, "ia32-probe: %s\n", why);
  return 2;
}

int main(void) {
  static char handler_stack[64 * 1024];
  const stack_t alternate = {.ss_sp = handler_stack, .ss_size = sizeof handler_stack};
  if (sigaltstack(&alternate, NULL) != 0) return fail("no stack for the fault handler");
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_sigaction = on_fault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  if (sigaction(SIGSEGV, &action, NULL) != 0 || sigaction(SIGBUS, &action, NULL) != 0)
    return fail("cannot handle faults");

  const uint64_t limit = UINT64_C(1) << 32;
  if ((uintptr_t)ia32_round_trip >= limit - 4096)
    return fail("its code lies above 4 GiB (build it with -no-pie)");
  const size_t stack_size = 64 * 1024;
  char* stack = mmap(NULL, stack_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
  if (stack == MAP_FAILED || (uintptr_t)stack + stack_size > limit) return fail("no stack below 4 GiB");

  ia32_round_trip(stack + stack_size - 16);
  say(STDOUT_FILENO, "yes\n");
  return 0;
}
