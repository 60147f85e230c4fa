/* A loop to step through with the debuggers: each turn a call and two statements. */
#include <stdio.h>

static int twice(int n)
{
    return 2 * n;
}

int main(void)
{
    int i;
    int total = 0;
    for (i = 0; i < 5000; i++) {
        total += twice(i);
        total ^= i;
    }
    printf("%d\n", total);
    return 0;
}
