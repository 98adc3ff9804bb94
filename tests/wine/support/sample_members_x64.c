// Sample x64 members: `this` in RCX, the argument in RDX.
#include "sample_members.h"

void sampleKeepsConvention(void);
void sampleClobbersRbx(void);
void sampleClobbersRbp(void);
void sampleClobbersR13AndXmm6(void);
void sampleClobbersUpperXmm15(void);
void samplePopsTooMuch(void);

__asm__(
    ".text\n"
    // Gives 0 instead of the sum unless RSP was 16-byte aligned at the call; uses its shadow
    // space and the registers that are its own.
    "sampleKeepsConvention:\n"
    "  movq %rsp, %rax\n"
    "  andl $15, %eax\n"
    "  cmpl $8, %eax\n"
    "  jne 1f\n"
    "  movq %rcx, 8(%rsp)\n"
    "  movq %rdx, 16(%rsp)\n"
    "  movq %r8, 24(%rsp)\n"
    "  movq %r9, 32(%rsp)\n"
    "  leaq (%rcx,%rdx), %rax\n"
    "  xorl %r10d, %r10d\n"
    "  xorl %r11d, %r11d\n"
    "  pxor %xmm5, %xmm5\n"
    "  ret\n"
    "1:\n"
    "  xorl %eax, %eax\n"
    "  ret\n"
    "sampleClobbersRbx:\n"
    "  leaq (%rcx,%rdx), %rax\n"
    "  xorl %ebx, %ebx\n"
    "  ret\n"
    "sampleClobbersRbp:\n"
    "  leaq (%rcx,%rdx), %rax\n"
    "  xorl %ebp, %ebp\n"
    "  ret\n"
    "sampleClobbersR13AndXmm6:\n"
    "  leaq (%rcx,%rdx), %rax\n"
    "  incq %r13\n"
    "  pxor %xmm6, %xmm6\n"
    "  ret\n"
    "sampleClobbersUpperXmm15:\n"
    "  leaq (%rcx,%rdx), %rax\n"
    "  movq %xmm15, %xmm15\n"     // keeps the low quadword, zeroes the high one
    "  ret\n"
    "samplePopsTooMuch:\n"
    "  leaq (%rcx,%rdx), %rax\n"
    "  ret $8\n");

const struct SampleMember sampleMembers[] = {
    {"keeps the convention", (const void*)sampleKeepsConvention, 0, 0},
    {"clobbers RBX", (const void*)sampleClobbersRbx, 0x1, 0},
    {"clobbers RBP", (const void*)sampleClobbersRbp, 0x2, 0},
    {"clobbers R13 and XMM6", (const void*)sampleClobbersR13AndXmm6, 0x20 | 0x100, 0},
    {"clobbers the upper half of XMM15", (const void*)sampleClobbersUpperXmm15, 0x20000, 0},
    {"pops more than it was given", (const void*)samplePopsTooMuch, 0, -8},
};
const int sampleMemberCount = sizeof sampleMembers / sizeof sampleMembers[0];
