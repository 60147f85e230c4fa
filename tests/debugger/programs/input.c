/* Reads numbers from standard input and adds them up. */
#include <stdio.h>

int main(void)
{
    int value;
    int sum = 0;
    while (scanf("%d", &value) == 1)
        sum += value;
    printf("sum %d\n", sum);
    return 0;
}
