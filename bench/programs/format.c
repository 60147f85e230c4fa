/* String formatting and hashing: 100,000 sprintf calls, each result hashed
   byte by byte. */
#include <stdio.h>

#define CALLS 100000

int main(void) {
    char line[128];
    unsigned hash = 2166136261u;
    for (int i = 0; i < CALLS; ++i) {
        sprintf(line, "%d:%05x:%s:%.2f", i, i * 7, i % 3 ? "odd" : "even", i / 8.0);
        for (const char* p = line; *p; ++p)
            hash = (hash ^ (unsigned char)*p) * 16777619u;
    }
    printf("hash %08x\n", hash);
    return 0;
}
