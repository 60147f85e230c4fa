/* Recursion: a step over the recursive call stays in its own frame. */
#include <stdio.h>

int factorial(int n)
{
    int below;
    if (n <= 1)
        return 1;
    below = factorial(n - 1);
    return n * below;
}

int main(void)
{
    int result = factorial(5);
    printf("factorial %d\n", result);
    return 0;
}
