/* Text processing: words from standard input, counted, sorted and reshaped. */
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct Word {
    char text[32];
    int count;
};

/* The table holds at most 512 distinct words; later new words are dropped while known ones keep
   counting. */
static struct Word words[512];
static int wordCount;

/* A linear search makes repeats increment; strncpy copies at most 31 characters, and the zeroed
   static table supplies the terminator. */
static void addWord(const char* text) {
    for (int i = 0; i < wordCount; ++i) {
        if (strcmp(words[i].text, text) == 0) {
            words[i].count++;
            return;
        }
    }
    if (wordCount < 512) {
        strncpy(words[wordCount].text, text, sizeof words[0].text - 1);
        words[wordCount].count = 1;
        wordCount++;
    }
}

/* y - x sorts by descending count; ties fall back to alphabetical order. */
static int byCountThenText(const void* a, const void* b) {
    const struct Word* x = a;
    const struct Word* y = b;
    if (x->count != y->count)
        return y->count - x->count;
    return strcmp(x->text, y->text);
}

int main(void) {
    char line[256];
    int lines = 0, characters = 0, letters = 0, digits = 0, spaces = 0, punctuation = 0;
    /* A line longer than 255 characters arrives in several pieces, each counted as a line. */
    while (fgets(line, sizeof line, stdin)) {
        lines++;
        characters += (int)strlen(line);
        for (char* p = line; *p; ++p) {
            if (isalpha((unsigned char)*p))
                letters++;
            else if (isdigit((unsigned char)*p))
                digits++;
            else if (isspace((unsigned char)*p))
                spaces++;
            else if (ispunct((unsigned char)*p))
                punctuation++;
        }
        /* strtok runs after the character counts because it writes terminators into line. */
        for (char* token = strtok(line, " \t\r\n.,;:!?\"()"); token; token = strtok(NULL, " \t\r\n.,;:!?\"()")) {
            for (char* p = token; *p; ++p)
                *p = (char)tolower((unsigned char)*p);
            addWord(token);
        }
    }
    printf("lines=%d characters=%d letters=%d digits=%d spaces=%d punctuation=%d\n", lines, characters,
           letters, digits, spaces, punctuation);
    qsort(words, (size_t)wordCount, sizeof words[0], byCountThenText);
    for (int i = 0; i < wordCount && i < 12; ++i)
        printf("%-12s|%4d|%c\n", words[i].text, words[i].count, toupper((unsigned char)words[i].text[0]));

    char buffer[128];
    /* The result is "tag-00042-ff-BEEF-10", 20 characters: 255 in hex, 48879 in upper-case hex, 8
       in octal. */
    sprintf(buffer, "%s-%05d-%x-%X-%o", "tag", 42, 255, 48879, 8);
    printf("%s (%d)\n", buffer, (int)strlen(buffer));
    /* In that string "ff" starts at index 10, the first '-' is at 3 and the last at 17. */
    const char* found = strstr(buffer, "ff");
    printf("strstr at %d, strchr at %d, strrchr at %d\n", found ? (int)(found - buffer) : -1,
           (int)(strchr(buffer, '-') - buffer), (int)(strrchr(buffer, '-') - buffer));
    /* strspn gives 3 leading a's, strcspn stops at 'd' (index 3), and strncmp compares only "abc"
       with "abc", giving 0. */
    printf("spn %d cspn %d cmp %d ncmp %d\n", (int)strspn("aaabbb", "a"), (int)strcspn("abcdef", "dx"),
           strcmp("abc", "abd") < 0, strncmp("abcx", "abcy", 3));
    char joined[64] = "left";
    strcat(joined, "+");
    strcat(joined, words[0].text);
    /* atoi skips leading spaces and stops at 'x', giving -1234. */
    printf("%s %d\n", joined, atoi("  -1234xyz"));
    /* Taking the count modulo 256 keeps the exit code within what an exit status holds. */
    return wordCount % 256;
}
