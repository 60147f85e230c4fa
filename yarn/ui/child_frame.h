// The frame of a source window: Find, Find Next and Replace on its view, sent
// to the control as its find messages.
#pragma once

#include "yarn/framework/child_frame.h"
#include "yarn/ui/find_commands.h"

namespace yarn {

class CMainFrame;
class CYarnView;

class CChildFrame : public fw::ChildFrame, private SearchTarget {
    Q_OBJECT
public:
    CChildFrame(CMainFrame& mainFrame, fw::Document& document, CYarnView& view);

    CYarnView& yarnView() const { return view_; }

protected:
    bool frameCommand(int id) override;
    bool frameUpdate(int id, fw::CommandState& state) override;

private:
    bool findNext(const std::string& text, std::uint32_t flags) override;
    bool replaceSelection(const std::string& text, const std::string& replacement,
                          std::uint32_t flags) override;
    void replaceAll(const std::string& text, const std::string& replacement,
                    std::uint32_t flags) override;

    CMainFrame& mainFrame_;
    CYarnView& view_;
};

} // namespace yarn
