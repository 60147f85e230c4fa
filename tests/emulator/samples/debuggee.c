/* The program the debugging tests drive: calls to break in and step through, a
   double left on the x87 stack, a call into kernel32 through its import stub, a
   debug string, an access violation its own exception handler takes, and modes
   that spin until the debugger says stop, or crash. */
#include <setjmp.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

volatile int factor = 3;
volatile int spin = 1;
volatile int spins;

int add(int a, int b) {
    return a + b;
}

double half(double x) {
    return x / 2;
}

static jmp_buf recover;
static volatile DWORD caught;

static EXCEPTION_DISPOSITION __cdecl handler(struct _EXCEPTION_RECORD* record, void* frame,
                                             struct _CONTEXT* context, void* dispatcher) {
    (void)frame;
    (void)context;
    (void)dispatcher;
    caught = record->ExceptionCode;
    longjmp(recover, 1);
}

/* Writes through a null pointer under an exception registration of its own. */
static DWORD faultUnderHandler(void) {
    struct {
        void* next;
        void* handler;
    } registration;
    if (setjmp(recover))
        return caught;
    __asm__ volatile("movl %%fs:0, %0" : "=r"(registration.next));
    registration.handler = (void*)handler;
    __asm__ volatile("movl %0, %%fs:0" : : "r"(&registration) : "memory");
    *(volatile int*)0 = 1;
    return 0;
}

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (strcmp(mode, "spin") == 0) {
        while (spin)
            spins++;
        printf("spun\n");
        return 5;
    }
    printf("start %d\n", argc);
    int sum = 0;
    for (int i = 0; i < 3; ++i)
        sum = add(sum, i * factor);
    printf("sum %d factor %d\n", sum, factor);
    printf("half %.2f\n", half(5.0));
    printf("ticks %s\n", GetTickCount() ? "yes" : "no");
    OutputDebugStringA("hello debugger");
    printf("caught %08lx\n", (unsigned long)faultUnderHandler());
    if (strcmp(mode, "crash") == 0)
        *(volatile int*)0 = 2;
    return 7;
}
