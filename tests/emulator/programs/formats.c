/* printf and scanf conversions: flags, widths, precisions and sizes; scan sets,
   suppression, counts and what a failed conversion leaves. */
#include <stdio.h>
#include <string.h>

int main(void) {
    /* Writing INT_MIN as -2147483647 - 1 avoids the literal 2147483648, which does not fit an int. */
    const int numbers[] = {0, 7, -42, 1000000, -2147483647 - 1};
    for (unsigned i = 0; i < sizeof numbers / sizeof numbers[0]; ++i) {
        const int n = numbers[i];
        /* The %c argument cycles through the letters a to h; -42 & 7 is 6 in two's complement, so
           it prints 'g'. */
        printf("[%d|%5d|%-5d|%05d|%+d|% d|%.3d|%x|%#x|%X|%#o|%u|%c]\n", n, n, n, n, n, n, n, n, n, n, n,
               (unsigned)n, 'a' + (n & 7));
    }
    long long big = -1234567890123LL;
    printf("[%lld|%llu|%llx|%20lld|%-20lld|]\n", big, (unsigned long long)big, (unsigned long long)big, big,
           big);
    /* The unsigned conversions wrap: 70000 mod 65536 is 4464 and 300 mod 256 is 44. */
    printf("[%hd|%hu|%hhd|%hhu]\n", (short)70000, (unsigned short)70000, (char)300, (unsigned char)300);
    printf("[%s|%10s|%-10s|%.3s|%10.2s|%*s|%-*s|%.*s]\n", "text", "right", "left", "truncated", "ab", 6,
           "star", 6, "star", 2, "prec");
    int counted = 0;
    /* %n stores the characters printed so far: "50% done" is 8. */
    printf("%d%% done%n\n", 50, &counted);
    /* The inner printf runs first, printing "returned\n" and returning its length, 9. */
    printf("counted %d, length %d\n", counted, printf("%s\n", "returned"));

    int a = 0, b = 0, c = 0;
    unsigned hex = 0, octal = 0;
    char word[16] = "", letters[16] = "", rest[16] = "", single = 0;
    int consumed = 0;
    /* Traced: 12, 0x1f = 31, 017 = 15, "word", [a-z] takes "abc", the literal comma matches, [^ ]
       takes "def", the space before %c skips to 'X'; %n is not counted, so got is 7. */
    int got = sscanf("12 0x1f 017 word abc,def X", "%d %x %o %15s %15[a-z],%15[^ ] %c%n", &a, &hex, &octal,
                     word, letters, rest, &single, &consumed);
    printf("got %d: %d %u %u %s %s %s %c consumed %d\n", got, a, hex, octal, word, letters, rest, single,
           consumed);
    /* %i picks the base from the prefix: -017 is octal -15, 0x10 is 16 and 10 is decimal. */
    got = sscanf("-017 0x10 10", "%i %i %i", &a, &b, &c);
    printf("got %d: %d %d %d\n", got, a, b, c);
    /* Widths split the digits: 3 give 123, 2 give 45, and the rest gives 6. */
    got = sscanf("123456", "%3d%2d%d", &a, &b, &c);
    printf("got %d: %d %d %d\n", got, a, b, c);
    /* %*s reads "skip" but stores and counts nothing, so got is 2. */
    got = sscanf("7 skip 9", "%d %*s %d", &a, &b);
    printf("got %d: %d %d\n", got, a, b);
    a = b = -1;
    /* "x" cannot start a number, so got is 1 and b keeps the -1 set above. */
    got = sscanf("5 x", "%d %d", &a, &b);
    printf("mismatch got %d: %d %d\n", got, a, b);
    /* Input that ends before any conversion makes sscanf return EOF, not 0. */
    got = sscanf("   ", "%d", &a);
    printf("empty got %d\n", got);
    /* The literal "abd" fails at 'c', so sscanf returns 0 and a is unchanged. */
    got = sscanf("abc", "abd%d", &a);
    printf("literal got %d\n", got);
    char line[32];
    /* [^=] stops at '=' and keeps the space, so word is "key " and line is "value". */
    got = sscanf("key = value;", "%31[^=]= %31[^;]", word, line);
    printf("got %d: <%s> <%s>\n", got, word, line);
    double d = 0;
    float f = 0;
    got = sscanf("2.5e3 -0.125", "%lf %f", &d, &f);
    printf("got %d: %.1f %.3f\n", got, d, f);
    char buffer[8];
    /* snprintf returns the full length it wanted, 10 for "key -value", but stores only 7
       characters and the terminator, "key -va". */
    int n = snprintf(buffer, sizeof buffer, "%s-%s", word, line);
    printf("snprintf %d <%s>\n", n, buffer);
    return 0;
}
