// scribscan: see analysis/tool/scribscan.h.
#include "analysis/tool/scribscan.h"

#include <iostream>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    // The program name is dropped; RunScribscan's return becomes the exit code.
    return scrib::RunScribscan({argv + 1, argv + argc}, std::cout, std::cerr);
}
