/* Recursion: deep and branching calls, mutual recursion, and the results. */
#include <stdio.h>

/* ackermann(2,3) is 9 and ackermann(3,3) is 61; the nested call in the last line makes the
   recursion deep quickly. */
static int ackermann(int m, int n) {
    if (m == 0)
        return n + 1;
    if (n == 0)
        return ackermann(m - 1, 1);
    return ackermann(m - 1, ackermann(m, n - 1));
}

/* Two calls per level make the call count exponential; fibonacci(27) is 196418. */
static long long fibonacci(int n) {
    return n < 2 ? n : fibonacci(n - 1) + fibonacci(n - 2);
}

static int moves;
/* Moving 10 disks takes 2^10 - 1 = 1023 moves; only disks 9 and 10 print, disk 10 once and disk 9
   twice. */
static void hanoi(int disks, char from, char to, char via) {
    if (disks == 0)
        return;
    hanoi(disks - 1, from, via, to);
    moves++;
    if (disks >= 9)
        printf("move disk %d from %c to %c\n", disks, from, to);
    hanoi(disks - 1, via, to, from);
}

static int isOdd(int n);
/* Each call steps down by one, so isEven(1001) is 0 after 1002 calls and isOdd(777) is 1. */
static int isEven(int n) {
    return n == 0 ? 1 : isOdd(n - 1);
}
static int isOdd(int n) {
    return n == 0 ? 0 : isEven(n - 1);
}

/* The volatile 64-byte array makes each of the 20000 frames use real stack; the base case returns
   frame[0], which is 0, so the result is 20000. */
static int depth(int n) {
    volatile char frame[64];
    frame[0] = (char)n;
    return n == 0 ? frame[0] : 1 + depth(n - 1);
}

static int permutations;
/* Each swap is undone after the recursive call, restoring text for the next branch; "abcd" gives
   4! = 24 permutations, of which only the first 6 print. */
static void permute(char* text, int at, int length) {
    if (at == length) {
        if (permutations++ < 6)
            printf("%s\n", text);
        return;
    }
    for (int i = at; i < length; ++i) {
        char t = text[at];
        text[at] = text[i];
        text[i] = t;
        permute(text, at + 1, length);
        t = text[at];
        text[at] = text[i];
        text[i] = t;
    }
}

int main(void) {
    printf("ackermann(2,3)=%d ackermann(3,3)=%d\n", ackermann(2, 3), ackermann(3, 3));
    printf("fibonacci(27)=%lld\n", fibonacci(27));
    hanoi(10, 'A', 'C', 'B');
    printf("hanoi moves=%d\n", moves);
    printf("even(1001)=%d odd(777)=%d\n", isEven(1001), isOdd(777));
    printf("depth=%d\n", depth(20000));
    char letters[] = "abcd";
    permute(letters, 0, 4);
    printf("permutations=%d\n", permutations);
    return 0;
}
