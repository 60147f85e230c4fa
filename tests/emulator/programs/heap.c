/* Many allocations: blocks of random sizes made, filled, grown and freed, with
   checksums that show whether any block was damaged. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static unsigned state = 12345;
/* A linear congruential generator on unsigned arithmetic, so it wraps modulo 2^32; it returns bits
   8 to 31, and the fixed seed makes every run draw the same sequence and print the same counts. */
static unsigned next(void) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) & 0xFFFFFF;
}

#define SLOTS 400

int main(void) {
    unsigned char* blocks[SLOTS] = {0};
    unsigned sizes[SLOTS] = {0};
    unsigned long long checksum = 0;
    int allocations = 0, frees = 0, growths = 0;
    for (int round = 0; round < 6000; ++round) {
        const int slot = (int)(next() % SLOTS);
        const unsigned action = next() % 4;
        /* An empty slot is always filled whatever the action; action 0 draws a size up to 4000
           bytes, the others up to 200. */
        if (!blocks[slot]) {
            sizes[slot] = 1 + next() % (action == 0 ? 4000 : 200);
            blocks[slot] = malloc(sizes[slot]);
            /* Every byte of a block holds the low byte of its slot number (slot 300 uses 44),
               which the check before freeing compares against. */
            memset(blocks[slot], slot & 0xFF, sizes[slot]);
            allocations++;
        } else if (action == 1) {
            /* Growth adds 1 to 500 bytes; realloc must keep the old contents, so only the new tail
               is filled here. */
            const unsigned grown = sizes[slot] + 1 + next() % 500;
            blocks[slot] = realloc(blocks[slot], grown);
            memset(blocks[slot] + sizes[slot], slot & 0xFF, grown - sizes[slot]);
            sizes[slot] = grown;
            growths++;
        } else {
            /* Before a block is freed every byte is checked, so damage from any earlier
               allocation, growth or free shows up as a wrong byte and exit code 1. */
            for (unsigned i = 0; i < sizes[slot]; ++i) {
                if (blocks[slot][i] != (unsigned char)(slot & 0xFF)) {
                    printf("damaged block %d at %u\n", slot, i);
                    return 1;
                }
                checksum += blocks[slot][i];
            }
            free(blocks[slot]);
            blocks[slot] = NULL;
            frees++;
        }
    }
    /* calloc must hand back zeroed memory, so the sum printed is 0. */
    int* zeros = calloc(1000, sizeof(int));
    int sum = 0;
    for (int i = 0; i < 1000; ++i)
        sum += zeros[i];
    free(zeros);
    printf("allocations=%d frees=%d growths=%d checksum=%llu calloc sum=%d\n", allocations, frees, growths,
           checksum, sum);
    char* text = NULL;
    size_t length = 0;
    for (int i = 0; i < 300; ++i) {
        char piece[16];
        const int n = sprintf(piece, "%d,", i);
        /* The +1 leaves room for the terminator that memcpy copies with each piece; the next piece
           overwrites it. */
        text = realloc(text, length + (size_t)n + 1);
        memcpy(text + length, piece, (size_t)n + 1);
        length += (size_t)n;
    }
    /* Lengths: 10 one-digit, 90 two-digit and 200 three-digit numbers, each with a comma, give 20
       + 270 + 800 = 1090, and the last 8 characters are "298,299,". */
    printf("text length %d ends with %s\n", (int)length, text + length - 8);
    free(text);
    return 0;
}
