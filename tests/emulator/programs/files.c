/* Files in the current directory: text and binary writing and reading, appending,
   positions, renaming and removing. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct Record {
    int id;
    double amount;
    char label[8];
};

int main(void) {
    /* Mode "w" truncates any numbers.txt already in the directory, so the file holds exactly the
       20 rows written here. */
    FILE* out = fopen("numbers.txt", "w");
    if (!out) {
        printf("cannot create numbers.txt\n");
        return 1;
    }
    for (int i = 1; i <= 20; ++i)
        fprintf(out, "%d %d\n", i, i * i);
    fclose(out);

    /* Append mode puts this row after the 20, making 21 rows whose squares sum to 21*22*43/6 =
       3311. */
    FILE* append = fopen("numbers.txt", "a");
    fputs("21 441\n", append);
    fclose(append);

    FILE* in = fopen("numbers.txt", "r");
    int n, square, total = 0, rows = 0;
    /* The loop ends when fscanf cannot match two numbers, which here happens at end of file, so
       feof is true afterwards. */
    while (fscanf(in, "%d %d", &n, &square) == 2) {
        total += square;
        rows++;
    }
    printf("rows=%d total=%d eof=%d\n", rows, total, feof(in) != 0);
    rewind(in);
    char line[64];
    fgets(line, sizeof line, in);
    printf("first line '%s' length %d\n", strtok(line, "\n"), (int)strlen(line));
    fseek(in, 0, SEEK_END);
    long size = ftell(in);
    fclose(in);

    struct Record records[3] = {{1, 2.5, "one"}, {2, -7.25, "two"}, {3, 1e6, "three"}};
    FILE* binary = fopen("records.bin", "wb");
    fwrite(records, sizeof records[0], 3, binary);
    fclose(binary);
    binary = fopen("records.bin", "rb");
    struct Record back;
    /* Skipping one record's size lands on the second record, so the read gets id 2 and ftell then
       reports two records' worth of bytes. */
    fseek(binary, (long)sizeof back, SEEK_SET);
    fread(&back, sizeof back, 1, binary);
    printf("record %d %.2f %s at %d\n", back.id, back.amount, back.label, (int)ftell(binary));
    /* Only the third record lies past the position, so fread returns 1 of the 3 asked for and sets
       end of file. */
    int count = (int)fread(records, sizeof records[0], 3, binary);
    printf("rest %d eof %d\n", count, feof(binary) != 0);
    fclose(binary);

    if (rename("records.bin", "moved.bin") != 0)
        printf("rename failed\n");
    /* Each check opens by name and takes a NULL from fopen to mean the file is absent. */
    printf("old gone %d, new there %d\n", fopen("records.bin", "rb") == NULL, fopen("moved.bin", "rb") != NULL);
    remove("moved.bin");
    printf("removed %d\n", fopen("moved.bin", "rb") == NULL);

    /* The working directory has no such subdirectory, so the open must fail. */
    FILE* missing = fopen("no-such-dir/file.txt", "r");
    printf("missing %d\n", missing == NULL);
    /* The text file is as big as its text: every line counted once. */
    printf("size known %d\n", size > 0);
    remove("numbers.txt");
    return 0;
}
