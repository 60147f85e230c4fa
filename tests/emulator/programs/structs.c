/* Structures: arrays of them, a linked list, unions, bit fields, and structures
   passed and returned by value. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct Point {
    int x, y;
};

struct Rectangle {
    struct Point corner;
    int width, height;
    char name[12];
};

struct Node {
    int value;
    struct Node* next;
};

union Value {
    int integer;
    unsigned char bytes[4];
    float real;
};

struct Flags {
    unsigned ready : 1;
    unsigned mode : 3;
    unsigned count : 12;
};

static struct Point add(struct Point a, struct Point b) {
    struct Point sum = {a.x + b.x, a.y + b.y};
    return sum;
}

/* r is a copy, so the caller's shape keeps its size and name; the longest result, "rect3+", fits
   name[12]. */
static struct Rectangle grow(struct Rectangle r, int by) {
    r.width += by;
    r.height += by;
    strcat(r.name, "+");
    return r;
}

static int area(const struct Rectangle* r) {
    return r->width * r->height;
}

int main(void) {
    struct Rectangle shapes[4];
    for (int i = 0; i < 4; ++i) {
        /* Shape i gets corner (10i, -i) and size (3+i) by (2i+1); shape 2 is 5 by 5, giving main's
           exit code 25. */
        shapes[i].corner.x = i * 10;
        shapes[i].corner.y = -i;
        shapes[i].width = 3 + i;
        shapes[i].height = 2 * i + 1;
        sprintf(shapes[i].name, "rect%d", i);
    }
    for (int i = 0; i < 4; ++i) {
        /* Growing shape i by i: shape 3 goes from 6 by 7 (42) to 9 by 10 (90). */
        struct Rectangle g = grow(shapes[i], i);
        printf("%s at (%d,%d) area %d, grown %s area %d\n", shapes[i].name, shapes[i].corner.x,
               shapes[i].corner.y, area(&shapes[i]), g.name, area(&g));
    }
    /* (10,-1) + (30,-3) gives (40,-4). */
    struct Point p = add(shapes[1].corner, shapes[3].corner);
    printf("sum point (%d,%d), sizeof Rectangle %d\n", p.x, p.y, (int)sizeof(struct Rectangle));

    struct Node* head = NULL;
    /* Each node is pushed at the head, so the list runs from 100 down to 1, and the squares total
       385. */
    for (int i = 1; i <= 10; ++i) {
        struct Node* node = malloc(sizeof *node);
        node->value = i * i;
        node->next = head;
        head = node;
    }
    int total = 0;
    for (struct Node* n = head; n; n = n->next)
        total += n->value;
    printf("list total %d, first %d\n", total, head->value);
    while (head) {
        struct Node* next = head->next;
        free(head);
        head = next;
    }

    union Value v;
    /* The byte order shows in memory: a little-endian target prints 4 3 2 1. */
    v.integer = 0x01020304;
    printf("bytes %d %d %d %d\n", v.bytes[0], v.bytes[1], v.bytes[2], v.bytes[3]);
    /* Reading integer after writing real reinterprets the float's bits; IEEE single 1.0 is
       3f800000. */
    v.real = 1.0f;
    printf("float bits %08x\n", (unsigned)v.integer);

    /* 1000 + 48 = 1048 fits the 12-bit count (up to 4095) and 5 fits the 3-bit mode. */
    struct Flags f = {1, 5, 1000};
    f.count += 48;
    printf("flags ready=%u mode=%u count=%u size=%d\n", f.ready, f.mode, f.count, (int)sizeof f);
    return area(&shapes[2]);
}
