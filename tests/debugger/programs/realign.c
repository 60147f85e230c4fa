/* A main whose frame is realigned for a double: its locals and arguments are
   still found. */
#include <stdio.h>

double half(double x)
{
    return x / 2;
}

int main(int argc, char **argv)
{
    int count = argc + 41;
    double value = half(count);
    printf("%d %s %.1f\n", count, argv[0] != 0 ? "named" : "unnamed", value);
    return 0;
}
