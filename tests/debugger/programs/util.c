/* The other file of the two-file program. */
#include "util.h"

static int counter = 100;

int twice(int n)
{
    int result = 2 * n;
    counter++;
    return result;
}
