/*
 * A program whose declarations cover many debug-information shapes. They include an enum with an
 * explicit value, a union, bit-fields and a two-dimensional array. There are also static and
 * global data, a __stdcall function, recursion, and a printf call through a static helper.
 */
#include <stdio.h>
#include "shapes.h"

#define LIST_LENGTH 3
#define GREETING "%d %ld %d %s\n"

enum color { RED, GREEN = 5, BLUE };

union number {
    int i;
    float f;
    char bytes[4];
};

struct flags {
    unsigned ready : 1;
    unsigned mode : 3;
    int level : 4;
};

int grid[3][4];
static int calls;
char *names[] = {"one", "two"};

static int square(int x)
{
    int result = x * x;
    calls++;
    return result;
}

int __stdcall weigh(int a, int b)
{
    return a * 2 + b;
}

int factorial(int n)
{
    if (n <= 1)
        return 1;
    return n * factorial(n - 1);
}

double average(const double *values, int count)
{
    double sum = 0.0;
    int i;
    for (i = 0; i < count; i++) {
        double value = values[i];
        sum += value;
    }
    return count ? sum / count : 0.0;
}

static int report(const char *format, int value, long total, enum color c, char *arg)
{
    return printf(format, value, total, c, arg);
}

int main(int argc, char **argv)
{
    struct point origin = {1, 2};
    struct node *list = make_list(LIST_LENGTH);
    union number n;
    /* level -3 fits the signed 4-bit field, which holds -8 to 7, and mode 5 fits its 3 bits. */
    struct flags f = {1, 5, -3};
    enum color c = BLUE;
    char **arg = argv;
    static int runs;
    long total = 0;

    n.i = 65;
    runs++;
    grid[1][2] = square(argc);
    /* With these values, total is 120 + 4 + 3 = 127. */
    total = factorial(5) + weigh(1, 2) + list_length(list);
    report(GREETING, grid[1][2], total, c, *arg);
    /* On little-endian x86, n.bytes[0] is the low byte of 65, so main returns 1 + 5 + 65 = 71. */
    return origin.x + f.mode + n.bytes[0];
}
