/* Faults in the middle of straight-line code, each after instructions that set
   the flags: the program's own handler checks that the context it gets names the
   faulting instruction, with the flags as that instruction found them, and
   resumes after it. Each case prints "ok", or what the handler saw instead. */
#include <stdio.h>
#include <windows.h>

#define FLAG_MASK 0x8D5 /* CF PF AF ZF SF OF */

/* Each case is a function of straight-line code, in assembly: flags set, then
   the faulting instruction at the label fault_<name>, then resume_<name>. */
#define FAULT_CASE(name, setup, faulting)                                              \
    void name(void);                                                                   \
    extern char fault_##name[], resume_##name[];                                       \
    __asm__(".text\n.globl _" #name "\n_" #name ":\n\tpushl %ebx\n\t" setup          \
            "\n.globl _fault_" #name "\n_fault_" #name ":\n\t" faulting                 \
            "\n.globl _resume_" #name "\n_resume_" #name ":\n\tpopl %ebx\n\tret\n");

/* 5 + 0x7ffffffb: OF SF AF PF */
FAULT_CASE(readNull, "movl $5, %eax\n\taddl $0x7ffffffb, %eax", "movl 0x10, %ebx")
/* 1 - 2: CF SF AF PF */
FAULT_CASE(writeReadOnly, "movl $1, %eax\n\tcmpl $2, %eax\n\tmovl _readOnly, %ecx",
           "movl %eax, (%ecx)")
/* xor: ZF PF */
FAULT_CASE(incReadOnly, "movl _readOnly, %ecx\n\txorl %eax, %eax", "incl 8(%ecx)")
/* 0x80 + 0x80 in a byte: CF ZF OF PF */
FAULT_CASE(readGap, "movb $0x80, %al\n\taddb $0x80, %al", "movl 0x6f123450, %ebx")
/* 3 - 3: ZF PF */
FAULT_CASE(writeKernel, "movl $3, %eax\n\tsubl $3, %eax", "movl %eax, 0xcccccccc")
/* 7 & 7: no flag */
FAULT_CASE(readReserved, "movl $7, %eax\n\tandl $7, %eax\n\tmovl _reserved, %ecx",
           "movl 4(%ecx), %ebx")
/* neg 1: CF SF AF PF */
FAULT_CASE(divideFirst, "movl $1, %eax\n\tnegl %eax\n\txorl %edx, %edx\n\txorl %ecx, %ecx\n\t"
                        "movl $1, %ebx\n\tnegl %ebx",
           "divl %ecx")
/* 0x7fffffff + 1: OF SF AF PF */
FAULT_CASE(divideAgain, "xorl %ecx, %ecx\n\txorl %edx, %edx\n\tmovl $0x7fffffff, %eax\n\t"
                        "addl $1, %eax",
           "divl %ecx")

char* readOnly;
char* reserved;

#define DIVIDE_BY_ZERO 0xC0000094
#define NO_KIND 0xFF

struct Case {
    const char* name;
    void (*run)(void);
    char* fault;
    char* resume;
    DWORD flags;
    DWORD code;
    DWORD kind; /* read 0, write 1 */
    DWORD address;
};

static struct Case cases[] = {
    {"read null", readNull, fault_readNull, resume_readNull, 0x894, EXCEPTION_ACCESS_VIOLATION, 0,
     0x10},
    {"write read-only", writeReadOnly, fault_writeReadOnly, resume_writeReadOnly, 0x095,
     EXCEPTION_ACCESS_VIOLATION, 1, 0},
    {"increment read-only", incReadOnly, fault_incReadOnly, resume_incReadOnly, 0x044,
     EXCEPTION_ACCESS_VIOLATION, 1, 8},
    {"read unreserved", readGap, fault_readGap, resume_readGap, 0x845, EXCEPTION_ACCESS_VIOLATION,
     0, 0x6f123450},
    {"write kernel space", writeKernel, fault_writeKernel, resume_writeKernel, 0x044,
     EXCEPTION_ACCESS_VIOLATION, 1, 0xcccccccc},
    {"read reserved", readReserved, fault_readReserved, resume_readReserved, 0x000,
     EXCEPTION_ACCESS_VIOLATION, 0, 4},
    {"divide by zero", divideFirst, fault_divideFirst, resume_divideFirst, 0x095, DIVIDE_BY_ZERO,
     NO_KIND, 0},
    {"divide by zero again", divideAgain, fault_divideAgain, resume_divideAgain, 0x894,
     DIVIDE_BY_ZERO, NO_KIND, 0},
};

static const struct Case* current;
static DWORD seenCode, seenKind, seenAddress, seenFlags, seenEip;

static EXCEPTION_DISPOSITION __cdecl handler(struct _EXCEPTION_RECORD* record, void* frame,
                                             struct _CONTEXT* context, void* dispatcher) {
    (void)frame;
    (void)dispatcher;
    seenCode = record->ExceptionCode;
    seenKind = record->NumberParameters >= 2 ? record->ExceptionInformation[0] : NO_KIND;
    seenAddress = record->NumberParameters >= 2 ? record->ExceptionInformation[1] : 0;
    seenEip = record->ExceptionAddress == (void*)context->Eip ? context->Eip : 0;
    seenFlags = context->EFlags & FLAG_MASK;
    context->Eip = (DWORD)current->resume;
    return ExceptionContinueExecution;
}

int main(void) {
    readOnly = VirtualAlloc(NULL, 0x1000, MEM_RESERVE | MEM_COMMIT, PAGE_READONLY);
    reserved = VirtualAlloc(NULL, 0x1000, MEM_RESERVE, PAGE_READWRITE);
    /* Addresses in the allocations are relative to them in the table. */
    cases[1].address += (DWORD)readOnly;
    cases[2].address += (DWORD)readOnly;
    cases[5].address += (DWORD)reserved;
    struct {
        void* next;
        void* handler;
    } registration;
    __asm__ volatile("movl %%fs:0, %0" : "=r"(registration.next));
    registration.handler = (void*)handler;
    __asm__ volatile("movl %0, %%fs:0" : : "r"(&registration) : "memory");
    for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        current = &cases[i];
        seenCode = 0;
        current->run();
        if (seenCode == current->code && seenKind == current->kind &&
            seenAddress == current->address && seenEip == (DWORD)current->fault &&
            seenFlags == current->flags)
            printf("%s: ok\n", current->name);
        else
            printf("%s: code %08lx kind %lu address %08lx eip %08lx (not %08lx) flags %03lx\n",
                   current->name, seenCode, seenKind, seenAddress, seenEip,
                   (DWORD)current->fault, seenFlags);
    }
    __asm__ volatile("movl %0, %%fs:0" : : "r"(registration.next) : "memory");
    return 0;
}
