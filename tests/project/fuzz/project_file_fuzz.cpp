// libFuzzer target: any bytes as a project file (.prj) give a project or one
// message, never a crash. What parses is written back as a file that parses to
// the same values, and moves to another directory value for value.
#include "platform/scripted_ui.h"
#include "project/project_transfer.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace scrib;
    static platform::ScriptedUi ui;
    static platform::ScopedUi scope(ui);
    ui.clear();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<ProjectFile> file = ParseProjectFile(text, "fuzz.prj");
    if (!file) {
        if (ui.shown().size() != 1)
            std::abort();
        return 0;
    }
    if (!ui.shown().empty())
        std::abort();
    const std::optional<ProjectFile> again =
        ParseProjectFile(FormatProjectFile(file->keyPath, file->values), "again.prj");
    if (!again || again->keyPath != file->keyPath || again->values != file->values)
        std::abort();
    const ProjectValues moved = RelocateProjectValues(file->values, "/new place");
    if (moved.size() != file->values.size())
        std::abort();
    for (std::size_t i = 0; i < moved.size(); ++i)
        if (moved[i].first != file->values[i].first)
            std::abort();
    return 0;
}
