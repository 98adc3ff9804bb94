// ia32-probe: says whether this machine can run 32-bit x86 code at all, by switching to the
// 32-bit user code segment, running one instruction there and coming back. Asking whether an i386
// program starts is not enough: a binfmt_misc emulator would start it while Wine still could not
// work. Prints "yes" and exits 0, or prints "no" and exits 1.
// Build: cc -no-pie -O1 -o ia32-probe ia32_probe.c   (the code must lie below 4 GiB)
#include <setjmp.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>

void enter_32bit_and_return(void);

// Selectors of the Linux x86-64 user code segments: 0x23 for 32-bit code, 0x33 for 64-bit code.
__asm__(
    ".text\n"
    ".globl enter_32bit_and_return\n"
    "enter_32bit_and_return:\n"
    "  pushq $0x23\n"
    "  movl $1f, %eax\n"
    "  pushq %rax\n"
    "  lretq\n"
    ".code32\n"
    "1:\n"
    "  nop\n"
    "  ljmp $0x33, $2f\n"
    ".code64\n"
    "2:\n"
    "  ret\n");

static sigjmp_buf refused;

static void on_fault(int signal) {
  (void)signal;
  siglongjmp(refused, 1);
}

int main(void) {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = on_fault;
  sigaction(SIGSEGV, &action, NULL);
  sigaction(SIGBUS, &action, NULL);
  if (sigsetjmp(refused, 1)) {
    puts("no");
    return 1;
  }
  enter_32bit_and_return();
  puts("yes");
  return 0;
}
