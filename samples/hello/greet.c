/* greet.c: how the sample program greets. */
#include <stdio.h>
#include "greet.h"

int greet(const char *name)
{
    return printf("Hello, %s!\n", name);
}
