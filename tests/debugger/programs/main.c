/* Two files with code on the same line numbers: a breakpoint keeps its file. */
#include <stdio.h>
#include "util.h"

static int counter;

int main(void)
{
    int doubled = twice(21);
    counter++;
    printf("doubled %d\n", doubled);
    return counter;
}
