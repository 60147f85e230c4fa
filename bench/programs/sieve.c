/* Integer loop with array stores: a byte sieve of Eratosthenes, run several
   times over the same array. */
#include <stdio.h>
#include <string.h>

#define LIMIT 2000000
#define ROUNDS 5

static char composite[LIMIT + 1];

int main(void) {
    int primes = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        memset(composite, 0, sizeof composite);
        primes = 0;
        for (int i = 2; i <= LIMIT; ++i) {
            if (composite[i])
                continue;
            ++primes;
            for (int j = i + i; j <= LIMIT; j += i)
                composite[j] = 1;
        }
    }
    printf("%d primes up to %d\n", primes, LIMIT);
    return 0;
}
