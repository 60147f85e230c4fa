/*
 * A DLL that exports a __stdcall and a default-convention function, plus a static helper.
 */
#include <windows.h>

int uses;

static int twice(int x)
{
    return 2 * x;
}

__declspec(dllexport) int __stdcall Add(int a, int b)
{
    uses++;
    SetLastError(0);
    return twice(a) / 2 + b;
}

__declspec(dllexport) int Square(int a)
{
    return a * a;
}
