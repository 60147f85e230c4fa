/* Access violations: one the program's own exception handler takes, and, with
   an argument, one nobody takes. */
#include <setjmp.h>
#include <stdio.h>
#include <windows.h>

/* Raises access violations: one under a handler the code links into the thread's chain, which
   longjmps back so main prints caught 1, and, with an argument, one at address 16 that no handler
   takes. */
static jmp_buf recover;

static EXCEPTION_DISPOSITION __cdecl handler(struct _EXCEPTION_RECORD *record, void *frame,
                                             struct _CONTEXT *context, void *dispatcher)
{
    (void)record;
    (void)frame;
    (void)context;
    (void)dispatcher;
    longjmp(recover, 1);
}

static int faultUnderHandler(void)
{
    struct {
        void *next;
        void *handler;
    } registration;
    if (setjmp(recover))
        return 1;
    /* fs:0 holds the chain's head on 32-bit Windows; the record links the old head, then becomes
       the head. */
    __asm__ volatile("movl %%fs:0, %0" : "=r"(registration.next));
    registration.handler = (void *)handler;
    __asm__ volatile("movl %0, %%fs:0" : : "r"(&registration) : "memory");
    *(volatile int *)0 = 1;
    return 0;
}

int main(int argc, char **argv)
{
    int caught = faultUnderHandler();
    printf("caught %d\n", caught);
    fflush(stdout);
    if (argc > 1)
        *(volatile int *)16 = 2;
    printf("not reached\n");
    return 0;
}
