/* hello.c: a small program to look at in Scrib.
   Comments, strings and keywords are coloured. */
#include <stdio.h>
#include <string.h>

#define GREETING "Hello, world"

struct counter {
    int count;      /* how many times */
    char name[32];
};

static int repeat(struct counter *c, const char *text)
{
    int i;
    for (i = 0; i < c->count; i++) {
        if (strlen(text) > 0)
            printf("%s: %s\n", c->name, text);
        else
            return -1;
    }
    return c->count;
}

int main(int argc, char **argv)
{
    struct counter c = { 3, "scrib" };
    // a line comment
    while (argc > 1) {
        argc--;
        c.count++;
    }
    return repeat(&c, GREETING) < 0;
}
