// The call is written in assembly because a compiler would restore the stack after the call by
// itself and hide a callee that pops the wrong amount. What the probe must find again after the
// call lies in static storage, not in the frame the callee might have disturbed.
#include "member_call_probe.h"

const char* const memberCallKeptRegisters[] = {"EBX", "EBP", "EDI", "ESI"};
const int memberCallKeptRegisterCount = 4;

uint32_t memberCallSavedFrame;
uint32_t memberCallSavedStack;

__asm__(
    ".text\n"
    ".globl _callMember\n"
    "_callMember:\n"
    "  pushl %ebp\n"
    "  movl %esp, %ebp\n"
    "  pushl %ebx\n"
    "  pushl %esi\n"
    "  pushl %edi\n"
    "  movl %ebp, _memberCallSavedFrame\n"
    "  movl %esp, _memberCallSavedStack\n"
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
    "  jz 1f\n"
    "  orl $1, %edx\n"
    "1:\n"
    "  cmpl _memberCallSavedFrame, %ebp\n"
    "  jz 1f\n"
    "  orl $2, %edx\n"
    "  movl _memberCallSavedFrame, %ebp\n"
    "1:\n"
    "  cmpl $0x5E5E5E5E, %edi\n"
    "  jz 1f\n"
    "  orl $4, %edx\n"
    "1:\n"
    "  cmpl $0x51515151, %esi\n"
    "  jz 1f\n"
    "  orl $8, %edx\n"
    "1:\n"
    "  movl _memberCallSavedStack, %ebx\n"
    "  subl %ecx, %ebx\n"         // bytes the callee left pushed
    "  movl _memberCallSavedStack, %esp\n"
    "  movl 24(%ebp), %edi\n"     // outcome
    "  movl %eax, 0(%edi)\n"
    "  movl %ebx, 4(%edi)\n"
    "  movl %edx, 8(%edi)\n"
    "  popl %edi\n"
    "  popl %esi\n"
    "  popl %ebx\n"
    "  popl %ebp\n"
    "  ret\n");
