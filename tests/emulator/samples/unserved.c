/* Calls a kernel32 function the emulator does not serve. */
#include <stdio.h>
#include <windows.h>

int main(void) {
    printf("before\n");
    fflush(stdout);
    Beep(440, 100);
    printf("after\n");
    return 0;
}
