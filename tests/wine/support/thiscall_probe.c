// The call is written in assembly because a compiler would restore the stack after the call by
// itself and hide a callee that pops the wrong amount. What the probe must find again after the
// call lies in static storage, not in the frame the callee might have disturbed.
#include "thiscall_probe.h"

uint32_t thiscallSavedFrame;
uint32_t thiscallSavedStack;

__asm__(
    ".text\n"
    ".globl _thiscallProbe\n"
    "_thiscallProbe:\n"
    "  pushl %ebp\n"
    "  movl %esp, %ebp\n"
    "  pushl %ebx\n"
    "  pushl %esi\n"
    "  pushl %edi\n"
    "  movl %ebp, _thiscallSavedFrame\n"
    "  movl %esp, _thiscallSavedStack\n"
    "  movl 8(%ebp), %eax\n"      // function
    "  movl 12(%ebp), %ecx\n"     // self
    "  movl 16(%ebp), %edx\n"     // argument count
    "  movl 20(%ebp), %esi\n"     // argument
    "  movl $0x0B0B0B0B, %ebx\n"
    "  movl $0x5E5E5E5E, %edi\n"
    "  testl %edx, %edx\n"
    "  jz 1f\n"
    "  pushl %esi\n"
    "1:\n"
    "  movl $0x51515151, %esi\n"
    "  call *%eax\n"
    "  movl %esp, %ecx\n"         // the stack pointer as the callee left it
    "  xorl %edx, %edx\n"
    "  cmpl $0x0B0B0B0B, %ebx\n"
    "  setne %dl\n"
    "  cmpl $0x5E5E5E5E, %edi\n"
    "  setne %dh\n"
    "  cmpl $0x51515151, %esi\n"
    "  jz 2f\n"
    "  orl $0x10000, %edx\n"
    "2:\n"
    "  cmpl _thiscallSavedFrame, %ebp\n"
    "  jz 3f\n"
    "  orl $0x1000000, %edx\n"
    "  movl _thiscallSavedFrame, %ebp\n"
    "3:\n"
    "  movl _thiscallSavedStack, %ebx\n"
    "  subl %ecx, %ebx\n"         // bytes the callee left pushed
    "  movl _thiscallSavedStack, %esp\n"
    "  movl 24(%ebp), %edi\n"     // outcome
    "  movl %eax, 0(%edi)\n"
    "  movl %ebx, 4(%edi)\n"
    "  movl %edx, 8(%edi)\n"
    "  popl %edi\n"
    "  popl %esi\n"
    "  popl %ebx\n"
    "  popl %ebp\n"
    "  ret\n");
