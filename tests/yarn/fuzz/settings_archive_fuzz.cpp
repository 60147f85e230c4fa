// libFuzzer target: any bytes given to the readers of the ".cfg" and ".stx"
// files either decode or raise ArchiveError; what decodes is written back and
// read again to the same settings.
#include "yarn/framework/archive.h"
#include "yarn/settings/editor_settings.h"
#include "yarn/settings/syntax_coloring.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        yarn::EditorSettings settings;
        if (yarn::DecodeEditorSettings(bytes, settings)) {
            yarn::EditorSettings again;
            if (!yarn::DecodeEditorSettings(yarn::EncodeEditorSettings(settings), again) ||
                !(again == settings))
                std::abort();
        }
    } catch (const yarn::fw::ArchiveError&) {
    }
    try {
        const yarn::CSyntaxColoring coloring = yarn::DecodeSyntaxColoring(bytes);
        if (!(yarn::DecodeSyntaxColoring(yarn::EncodeSyntaxColoring(coloring)) == coloring))
            std::abort();
    } catch (const yarn::fw::ArchiveError&) {
    }
    return 0;
}
