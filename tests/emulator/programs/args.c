/* The command line and standard input: arguments echoed, numbers read with
   scanf, lines with fgets, characters with getchar. */
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
    printf("argc=%d\n", argc);
    for (int i = 1; i < argc; ++i)
        printf("argv[%d]=<%s> length %d\n", i, argv[i], (int)strlen(argv[i]));
    int count = 0, total = 0, value;
    while (count < 5 && scanf("%d", &value) == 1) {
        total += value;
        count++;
    }
    printf("read %d numbers, total %d\n", count, total);
    char word[32];
    if (scanf("%31s", word) == 1)
        printf("word <%s>\n", word);
    int c;
    while ((c = getchar()) != '\n' && c != EOF) {
    }
    char line[100];
    int lines = 0;
    while (fgets(line, sizeof line, stdin)) {
        line[strcspn(line, "\n")] = 0;
        printf("line %d: <%s>\n", ++lines, line);
    }
    return argc + lines;
}
