// libFuzzer target: any bytes applied as an edit script, in both forms, to a
// small text give a text or a CmsError, never a crash or a wrong line count;
// the trailer of a patch script is found only at the start of a line "@".
#include "cms/cms_error.h"
#include "cms/line_sequence.h"
#include "cms/patch_script.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace scrib::cms;
    static const std::vector<std::string> source = {"one", "two",   "three", "four", "five",
                                                    "six", "seven", "eight", "nine", "ten"};
    const std::string script(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> lines(source.begin(), source.end());
    for (ScriptForm form : {ScriptForm::Archive, ScriptForm::Patch}) {
        for (bool crLf : {false, true}) {
            try {
                LineSequence text(lines, crLf);
                text.apply(script, form, crLf);
                if (text.lines().size() != text.size() ||
                    (text.size() == 0 && !text.endsWithLineEnd()))
                    std::abort();
            } catch (const CmsError&) {
            }
        }
    }
    // As a patch script: its commands end where its trailer starts, a line "@".
    if (const std::optional<PatchTrailer> trailer = FindPatchTrailer(script)) {
        const std::size_t end = trailer->commandsEnd;
        if (end >= script.size() || script[end] != '@' || (end > 0 && script[end - 1] != '\n'))
            std::abort();
        try {
            LineSequence text(lines);
            text.apply(std::string_view(script).substr(0, end), ScriptForm::Patch);
        } catch (const CmsError&) {
        }
    }
    return 0;
}
