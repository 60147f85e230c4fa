/* qsort and bsearch on numbers, strings and structures. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct Person {
    char name[16];
    int age;
};

static int compareInts(const void* a, const void* b) {
    const int x = *(const int*)a, y = *(const int*)b;
    /* (x > y) - (x < y) yields -1, 0 or 1 without the overflow x - y could hit on extreme values. */
    return (x > y) - (x < y);
}

static int compareStrings(const void* a, const void* b) {
    /* qsort passes pointers to the elements, which are themselves char pointers, hence the extra
       dereference. */
    return strcmp(*(const char* const*)a, *(const char* const*)b);
}

static int compareByAge(const void* a, const void* b) {
    /* qsort is not required to be stable, so people of equal age may come out in either order. */
    return ((const struct Person*)a)->age - ((const struct Person*)b)->age;
}

int main(void) {
    int numbers[200];
    unsigned seed = 7;
    for (int i = 0; i < 200; ++i) {
        /* seed >> 20 keeps 12 bits, 0 to 4095, so the numbers range from -2048 to 2047. */
        seed = seed * 1664525u + 1013904223u;
        numbers[i] = (int)(seed >> 20) - 2048;
    }
    qsort(numbers, 200, sizeof numbers[0], compareInts);
    int sorted = 1;
    for (int i = 1; i < 200; ++i)
        sorted &= numbers[i - 1] <= numbers[i];
    printf("sorted=%d min=%d max=%d median=%d\n", sorted, numbers[0], numbers[199], numbers[100]);
    int key = numbers[137];
    int* found = bsearch(&key, numbers, 200, sizeof numbers[0], compareInts);
    /* With duplicates bsearch may return any matching slot, so the check compares the value, not
       the index. */
    printf("found %d at a slot with that value: %d\n", key, found && *found == key);
    key = 99999;
    /* 99999 lies outside -2048 to 2047, so bsearch must return NULL. */
    printf("absent found: %d\n", bsearch(&key, numbers, 200, sizeof numbers[0], compareInts) != NULL);

    const char* names[] = {"pear", "apple", "fig", "banana", "cherry", "date", "apricot"};
    qsort(names, 7, sizeof names[0], compareStrings);
    for (int i = 0; i < 7; ++i)
        printf("%s%s", names[i], i < 6 ? " " : "\n");

    struct Person people[] = {{"ann", 31}, {"bob", 25}, {"cid", 31}, {"dee", 19}, {"eve", 25}};
    qsort(people, 5, sizeof people[0], compareByAge);
    for (int i = 0; i < 5; ++i)
        printf("%s:%d ", people[i].name, people[i].age);
    printf("\n");
    /* A count of zero must return without calling the comparator. */
    qsort(people, 0, sizeof people[0], compareByAge);
    return 0;
}
