// Sample thiscall members: `this` in ECX, one argument on the stack.
#include "sample_members.h"

void sampleKeepsConvention(void);
void sampleClobbersEbx(void);
void sampleClobbersEbp(void);
void sampleLeavesItsArgument(void);
void samplePopsTooMuch(void);

__asm__(
    ".text\n"
    "_sampleKeepsConvention:\n"
    "  movl 4(%esp), %eax\n"
    "  addl %ecx, %eax\n"
    "  xorl %edx, %edx\n"         // ECX and EDX are the callee's to use
    "  xorl %ecx, %ecx\n"
    "  ret $4\n"
    "_sampleClobbersEbx:\n"
    "  movl 4(%esp), %eax\n"
    "  addl %ecx, %eax\n"
    "  xorl %ebx, %ebx\n"
    "  ret $4\n"
    "_sampleClobbersEbp:\n"
    "  movl 4(%esp), %eax\n"
    "  addl %ecx, %eax\n"
    "  xorl %ebp, %ebp\n"
    "  ret $4\n"
    "_sampleLeavesItsArgument:\n"
    "  movl 4(%esp), %eax\n"
    "  addl %ecx, %eax\n"
    "  ret\n"
    "_samplePopsTooMuch:\n"
    "  movl 4(%esp), %eax\n"
    "  addl %ecx, %eax\n"
    "  ret $8\n");

const struct SampleMember sampleMembers[] = {
    {"keeps the convention", (const void*)sampleKeepsConvention, 0, 0},
    {"clobbers EBX", (const void*)sampleClobbersEbx, 0x1, 0},
    {"clobbers EBP", (const void*)sampleClobbersEbp, 0x2, 0},
    {"leaves its argument on the stack", (const void*)sampleLeavesItsArgument, 0, 4},
    {"pops more than its argument", (const void*)samplePopsTooMuch, 0, -4},
};
const int sampleMemberCount = sizeof sampleMembers / sizeof sampleMembers[0];
