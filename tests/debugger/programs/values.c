/* Values of every kind for print, info locals and where. The program prints
   some of them itself ("native ..." lines) for the debugger's to be compared. */
#include <stdio.h>

/* Holds values of many kinds for a debugger to show: an enum with a gap, nested structs and
   arrays, a linked list, a union, bit-fields, floating and character types, and a recursion twenty
   calls deep. Each native line prints an expression's value from the program itself, for the
   debugger's value to be compared with. */
enum color { RED, GREEN = 5, BLUE };

struct point { int x; int y; };
struct shape { char name[8]; struct point corner[2]; enum color color; };
struct node { int value; struct node *next; };
union word { unsigned int whole; unsigned char bytes[4]; };
struct flags { unsigned ready : 1; int level : 4; unsigned mode : 3; };

struct shape box = { "box", { { 1, 2 }, { 3, 4 } }, GREEN };
static int table[30];
double ratio = 0.5;
const char *greeting = "tab\there\a";

int depth(int n, struct point where)
{
    if (n == 0)
        return where.x;
    return depth(n - 1, where) + 1;
}

int main(void)
{
    struct node third = { 3, 0 };
    struct node second = { 2, &third };
    struct node first = { 1, &second };
    struct node *list = &first;
    union word w;
    struct flags f;
    float scale = 2.25f;
    double big = 1e20;
    double negative = -2.5;
    char letter = 'A';
    unsigned char high = 200;
    enum color c = BLUE;
    int i;
    for (i = 0; i < 30; i++)
        table[i] = i * i;
    /* On a little-endian machine the bytes are 01 02 03 04, so bytes[2] is 3. */
    w.whole = 0x04030201;
    f.ready = 1;
    f.level = -3;
    f.mode = 5;
    printf("native list->next->value = %d\n", list->next->value);
    /* The loop leaves i at 30, so table[i - 2] is 28 * 28 = 784. */
    printf("native table[i-2] = %d\n", table[i - 2]);
    printf("native box.corner[1].y = %d\n", box.corner[1].y);
    printf("native w.bytes[2] = %u '%c'\n", w.bytes[2], w.bytes[2]);
    printf("native f.level = %d\n", f.level);
    printf("native f.mode = %u\n", f.mode);
    printf("native letter = %d '%c'\n", letter, letter);
    printf("native (int)scale * 4 = %d\n", (int)scale * 4);
    printf("native 1+2*3 = %d\n", 1 + 2 * 3);
    printf("native *list->next->next = %d\n", list->next->next->value);
    /* depth adds 1 per level to where.x, so depth(20, box.corner[1]) is 3 + 20 = 23. */
    printf("native depth %d %d %d\n", depth(20, box.corner[1]), high, c);
    return 0;
}
