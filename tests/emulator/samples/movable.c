/* A DLL loaded at run time where its preferred base is taken: its table of
   pointers reads right only when the relocations were applied. */
#include <windows.h>

static const char* const names[] = {"alpha", "beta", "gamma"};

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reserved;
    (void)reason;
    return TRUE;
}

__declspec(dllexport) const char* movable_name(int index) {
    return names[index];
}
