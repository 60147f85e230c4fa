/* Calls into DLLs: the C run-time's printf, kernel32's Sleep and GetTickCount
   (one through an import stub, one straight through the import address table),
   and a call-back from qsort into the program. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

static int compare(const void *a, const void *b)
{
    return *(const int *)a - *(const int *)b;
}

__declspec(dllimport) DWORD __stdcall GetTickCount(void);

int main(int argc, char **argv)
{
    int values[3] = {3, 1, 2};
    DWORD ticks;
    printf("start\n");
    ticks = GetTickCount();
    qsort(values, 3, sizeof values[0], compare);
    printf("sorted %d %d %d\n", values[0], values[1], values[2]);
    if (argc > 1)
        Sleep(atoi(argv[1]));
    printf("slept %d\n", ticks != 0);
    return 3;
}
