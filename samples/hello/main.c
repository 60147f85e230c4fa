/* main.c: the sample program of Scrib, a console application. */
#include <stdio.h>
#include "greet.h"

int main(int argc, char *argv[])
{
    int i;
    if (argc < 2)
        greet("world");
    for (i = 1; i < argc; i++)
        greet(argv[i]);
    printf("hello %s\n", GREETING_VERSION);
    return 0;
}
