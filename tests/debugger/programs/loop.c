/* A loop whose body holds a breakpoint, and a call stepped over and into. */
#include <stdio.h>

int square(int n)
{
    int result = n * n;
    return result;
}

int main(int argc, char **argv)
{
    int i;
    int total = 0;
    char letter = 'A';
    char *name = argv[0];
    for (i = 0; i < 10; i++) {
        total += square(i);
    }
    printf("total %d %c %d\n", total, letter, name != 0);
    return argc;
}
