/* setjmp and longjmp: out of deep recursion, repeatedly, and through nested
   buffers. */
#include <setjmp.h>
#include <stdio.h>

static jmp_buf outer, inner;
static int calls;

/* dive(100) recurses down to depth 0 and jumps to outer with 42, so calls ends at 101 and the
   depth < 0 return is not reached from main. */
static void dive(int depth) {
    calls++;
    if (depth < 0)
        return;
    if (depth == 0)
        longjmp(outer, 42);
    dive(depth - 1);
}

static int attempt(int value) {
    /* volatile keeps local's value dependable after longjmp comes back into this frame. */
    volatile int local = value * 2;
    if (setjmp(inner) == 0) {
        /* Odd values jump back and setjmp returns the value, so attempt(3) is -6; even values
           return twice themselves. */
        if (value % 2)
            longjmp(inner, value);
        return local;
    }
    return -local;
}

int main(void) {
    volatile int rounds = 0;
    int code = setjmp(outer);
    if (code == 0) {
        dive(100);
        printf("not reached\n");
    }
    printf("came back with %d after %d calls\n", code, calls);
    for (int i = 0; i < 6; ++i)
        printf("attempt(%d)=%d\n", i, attempt(i));
    jmp_buf loop;
    /* Each jump makes setjmp return counter + 1; rounds is volatile so its increments survive, and
       both end at 5. */
    int counter = setjmp(loop);
    if (rounds < 5) {
        rounds++;
        longjmp(loop, counter + 1);
    }
    printf("rounds=%d counter=%d\n", rounds, counter);
    return 0;
}
