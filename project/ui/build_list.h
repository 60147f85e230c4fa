// The build tab of the frame's output window as the build's list: entries go to
// the window's list, wrapping measures with the list's font, and a double click
// follows the diagnostic.
#pragma once

#include "project/build/build_output.h"

class QListWidget;

namespace scrib {

class OutputPane;

class BuildList : public BuildOutput {
public:
    // `list` is the widget that shows the pane's lines, or null when there is none.
    BuildList(OutputPane& pane, QListWidget* list) : pane_(pane), list_(list) {}

    void clear() override;
    void addEntry(std::string text) override;
    bool fits(std::string_view text) const override;
    void selectLast() override;

    // Shows the build tab's double-click handler; the build tab's button shows the
    // last results again.
    void install();

private:
    OutputPane& pane_;
    QListWidget* list_;
};

} // namespace scrib
