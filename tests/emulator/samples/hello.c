/* The smallest console program: arguments in, text out, an exit code back. */
#include <stdio.h>

int main(int argc, char** argv) {
    printf("hello from %d argument(s)\n", argc);
    for (int i = 1; i < argc; ++i)
        printf("[%s]\n", argv[i]);
    return 3;
}
