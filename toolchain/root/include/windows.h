/* windows.h of the compiler root: the declarations come from the MinGW-w64
   headers of the cross compiler, found after this directory. */
#include_next <windows.h>
