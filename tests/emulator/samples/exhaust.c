/* Takes all the memory it can and gives it back: a big region committed and
   decommitted whole, then heap blocks until malloc returns NULL. Each step must
   end promptly, and so must the process, with all of it still allocated. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#define REGION (256u << 20)
#define BLOCK (16u << 20)
#define MAX_BLOCKS 256

static int region(void) {
    char* base = VirtualAlloc(NULL, REGION, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!base)
        return 0;
    for (unsigned offset = 0; offset < REGION; offset += 1u << 20)
        base[offset] = 1;
    const int decommitted = VirtualFree(base, REGION, MEM_DECOMMIT);
    MEMORY_BASIC_INFORMATION info;
    VirtualQuery(base, &info, sizeof info);
    const int reserved = info.State == MEM_RESERVE && info.RegionSize == REGION;
    return decommitted && reserved && VirtualFree(base, 0, MEM_RELEASE);
}

int main(void) {
    printf("region %d\n", region());
    static void* blocks[MAX_BLOCKS];
    int count = 0;
    while (count < MAX_BLOCKS && (blocks[count] = malloc(BLOCK)) != NULL)
        ++count;
    printf("heap ran out %d, over a gigabyte %d\n", count < MAX_BLOCKS, count * (BLOCK >> 20) > 1024);
    for (int i = 0; i < count; i += 2)
        free(blocks[i]);
    void* again = malloc(BLOCK);
    printf("freed block reused %d\n", again != NULL);
    return 0;
}
