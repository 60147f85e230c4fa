// The build tab of the output window as the build sees it: a list of entries
// that diagnostics are appended to, and the width test that wrapping needs.
#pragma once

#include <string>
#include <string_view>

namespace scrib {

class BuildOutput {
public:
    virtual ~BuildOutput() = default;

    virtual void clear() = 0;
    virtual void addEntry(std::string text) = 0;
    // True when the text fits the list's usable width in the list's font.
    virtual bool fits(std::string_view text) const = 0;
    virtual void selectLast() = 0;
};

// Without a window: every entry is a line on standard output and nothing is too wide.
class StandardOutputBuild : public BuildOutput {
public:
    void clear() override {}
    void addEntry(std::string text) override;
    bool fits(std::string_view) const override { return true; }
    void selectLast() override {}
};

} // namespace scrib
