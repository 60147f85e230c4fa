// Writes the syntax settings Yarn ships with: write_default_syntax FILE.stx
#include "yarn/settings/default_syntax.h"
#include "yarn/settings/settings_files.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.stx\n", argv[0]);
        return 2;
    }
    return yarn::SaveSyntaxSettings(argv[1], yarn::DefaultEiffelSyntax()) ? 0 : 1;
}
