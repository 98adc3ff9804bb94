// The call is written in assembly because a compiler would save and restore around it the very
// registers the probe must watch. The callee-saved registers are loaded with patterns of their
// own (both halves of each XMM register differ) and compared with them after the call; what the
// probe must find again lies in static storage, not in the frame the callee might have disturbed.
#include "member_call_probe.h"

const char* const memberCallKeptRegisters[] = {"RBX",  "RBP",  "RDI",   "RSI",   "R12",   "R13",
                                               "R14",  "R15",  "XMM6",  "XMM7",  "XMM8",  "XMM9",
                                               "XMM10", "XMM11", "XMM12", "XMM13", "XMM14", "XMM15"};
const int memberCallKeptRegisterCount = 18;

// RBX, RBP, RDI, RSI, R12 to R15, then XMM6 to XMM15 as two quadwords each.
const uint64_t memberCallPatterns[28] = {
    0xB0B0B0B00B0B0B0Bull, 0xBFBFBFBF0F0F0F0Full, 0xD1D1D1D11D1D1D1Dull, 0x5151515115151515ull,
    0xC2C2C2C22C2C2C2Cull, 0xC3C3C3C33C3C3C3Cull, 0xC4C4C4C44C4C4C4Cull, 0xC5C5C5C55C5C5C5Cull,
    0x6060606006060606ull, 0x6161616116161616ull, 0x7070707007070707ull, 0x7171717117171717ull,
    0x8080808008080808ull, 0x8181818118181818ull, 0x9090909009090909ull, 0x9191919119191919ull,
    0xA0A0A0A00A0A0A0Aull, 0xA1A1A1A11A1A1A1Aull, 0xE0E0E0E00E0E0E0Eull, 0xE1E1E1E11E1E1E1Eull,
    0xF0F0F0F00F0F0F0Full, 0xF1F1F1F11F1F1F1Full, 0x4040404004040404ull, 0x4141414114141414ull,
    0x4242424224242424ull, 0x4343434334343434ull, 0x4444444444444444ull, 0x4545454554545454ull};

uint64_t memberCallSavedFrame;
uint64_t memberCallSavedStack;

// callMember(function RCX, self RDX, argumentCount R8D, argument R9, outcome [RSP+40]). The
// argument goes in RDX whatever the count: a member without one ignores RDX.
__asm__(
    ".macro loadKeptRegister reg, at\n"
    "  movq memberCallPatterns+\\at(%rip), \\reg\n"
    ".endm\n"
    ".macro checkKeptRegister reg, at, bit\n"
    "  cmpq memberCallPatterns+\\at(%rip), \\reg\n"
    "  je 1f\n"
    "  orl $\\bit, %edx\n"
    "1:\n"
    ".endm\n"
    ".macro checkKeptXmm reg, at, bit\n"
    "  movdqu memberCallPatterns+\\at(%rip), %xmm0\n"
    "  pcmpeqb \\reg, %xmm0\n"
    "  pmovmskb %xmm0, %eax\n"
    "  cmpl $0xFFFF, %eax\n"
    "  je 1f\n"
    "  orl $\\bit, %edx\n"
    "1:\n"
    ".endm\n"
    ".text\n"
    ".globl callMember\n"
    "callMember:\n"
    "  pushq %rbp\n"
    "  movq %rsp, %rbp\n"
    "  pushq %rbx\n"
    "  pushq %rdi\n"
    "  pushq %rsi\n"
    "  pushq %r12\n"
    "  pushq %r13\n"
    "  pushq %r14\n"
    "  pushq %r15\n"
    "  subq $168, %rsp\n"          // our caller's XMM6 to XMM15, and RSP back on 16 bytes
    "  movdqu %xmm6, 0(%rsp)\n"
    "  movdqu %xmm7, 16(%rsp)\n"
    "  movdqu %xmm8, 32(%rsp)\n"
    "  movdqu %xmm9, 48(%rsp)\n"
    "  movdqu %xmm10, 64(%rsp)\n"
    "  movdqu %xmm11, 80(%rsp)\n"
    "  movdqu %xmm12, 96(%rsp)\n"
    "  movdqu %xmm13, 112(%rsp)\n"
    "  movdqu %xmm14, 128(%rsp)\n"
    "  movdqu %xmm15, 144(%rsp)\n"
    "  movq %rbp, memberCallSavedFrame(%rip)\n"
    "  movq %rsp, memberCallSavedStack(%rip)\n"
    "  movq %rcx, %rax\n"          // function
    "  movq %rdx, %rcx\n"          // self
    "  movq %r9, %rdx\n"           // argument
    "  loadKeptRegister %rbx, 0\n"
    "  loadKeptRegister %rbp, 8\n"
    "  loadKeptRegister %rdi, 16\n"
    "  loadKeptRegister %rsi, 24\n"
    "  loadKeptRegister %r12, 32\n"
    "  loadKeptRegister %r13, 40\n"
    "  loadKeptRegister %r14, 48\n"
    "  loadKeptRegister %r15, 56\n"
    "  movdqu memberCallPatterns+64(%rip), %xmm6\n"
    "  movdqu memberCallPatterns+80(%rip), %xmm7\n"
    "  movdqu memberCallPatterns+96(%rip), %xmm8\n"
    "  movdqu memberCallPatterns+112(%rip), %xmm9\n"
    "  movdqu memberCallPatterns+128(%rip), %xmm10\n"
    "  movdqu memberCallPatterns+144(%rip), %xmm11\n"
    "  movdqu memberCallPatterns+160(%rip), %xmm12\n"
    "  movdqu memberCallPatterns+176(%rip), %xmm13\n"
    "  movdqu memberCallPatterns+192(%rip), %xmm14\n"
    "  movdqu memberCallPatterns+208(%rip), %xmm15\n"
    "  subq $32, %rsp\n"           // the callee's shadow space
    "  call *%rax\n"
    "  movq %rax, %r10\n"
    "  movq %rsp, %r11\n"          // the stack pointer as the callee left it
    "  xorl %edx, %edx\n"
    "  checkKeptRegister %rbx, 0, 0x1\n"
    "  checkKeptRegister %rbp, 8, 0x2\n"
    "  checkKeptRegister %rdi, 16, 0x4\n"
    "  checkKeptRegister %rsi, 24, 0x8\n"
    "  checkKeptRegister %r12, 32, 0x10\n"
    "  checkKeptRegister %r13, 40, 0x20\n"
    "  checkKeptRegister %r14, 48, 0x40\n"
    "  checkKeptRegister %r15, 56, 0x80\n"
    "  checkKeptXmm %xmm6, 64, 0x100\n"
    "  checkKeptXmm %xmm7, 80, 0x200\n"
    "  checkKeptXmm %xmm8, 96, 0x400\n"
    "  checkKeptXmm %xmm9, 112, 0x800\n"
    "  checkKeptXmm %xmm10, 128, 0x1000\n"
    "  checkKeptXmm %xmm11, 144, 0x2000\n"
    "  checkKeptXmm %xmm12, 160, 0x4000\n"
    "  checkKeptXmm %xmm13, 176, 0x8000\n"
    "  checkKeptXmm %xmm14, 192, 0x10000\n"
    "  checkKeptXmm %xmm15, 208, 0x20000\n"
    "  movq memberCallSavedFrame(%rip), %rbp\n"
    "  movq memberCallSavedStack(%rip), %rcx\n"
    "  subq $32, %rcx\n"           // where RSP belongs after the call
    "  subq %r11, %rcx\n"          // bytes the callee left on the stack
    "  movq memberCallSavedStack(%rip), %rsp\n"
    "  movq 48(%rbp), %rax\n"      // outcome
    "  movq %r10, 0(%rax)\n"
    "  movq %rcx, 8(%rax)\n"
    "  movl %edx, 16(%rax)\n"
    "  movdqu 0(%rsp), %xmm6\n"
    "  movdqu 16(%rsp), %xmm7\n"
    "  movdqu 32(%rsp), %xmm8\n"
    "  movdqu 48(%rsp), %xmm9\n"
    "  movdqu 64(%rsp), %xmm10\n"
    "  movdqu 80(%rsp), %xmm11\n"
    "  movdqu 96(%rsp), %xmm12\n"
    "  movdqu 112(%rsp), %xmm13\n"
    "  movdqu 128(%rsp), %xmm14\n"
    "  movdqu 144(%rsp), %xmm15\n"
    "  addq $168, %rsp\n"
    "  popq %r15\n"
    "  popq %r14\n"
    "  popq %r13\n"
    "  popq %r12\n"
    "  popq %rsi\n"
    "  popq %rdi\n"
    "  popq %rbx\n"
    "  popq %rbp\n"
    "  ret\n");
