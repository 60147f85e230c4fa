/* A DLL the features sample imports: an exported function, and an entry point
   that counts what it is told. */
#include <stdio.h>
#include <windows.h>

static int attaches, threadAttaches;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH)
        attaches++;
    else if (reason == DLL_THREAD_ATTACH)
        threadAttaches++;
    else if (reason == DLL_PROCESS_DETACH)
        printf("plugin detached\n");
    return TRUE;
}

__declspec(dllexport) int plugin_add(int a, int b) {
    return a + b;
}

__declspec(dllexport) int plugin_attaches(void) {
    return attaches * 100 + threadAttaches;
}
