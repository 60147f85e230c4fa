#include "base/output_pane.h"

namespace scrib {

namespace {

class DiscardingPane : public OutputPane {
public:
    void expand() override {}
    void clearAndExpand() override {}
    void setActivateHandler(int, ActivateHandler) override {}
    int currentTag() const override { return 0; }
    void setTabHandler(int, std::function<void()>) override {}
    void showDebuggingTabs() override {}
    void showNormalTabs() override {}
    void setRunState(RunState) override {}
    void clearList() override {}
    void addLine(std::string_view) override {}
    std::vector<std::string> lines() const override { return {}; }
    void setStatusText(std::string_view) override {}
    std::string statusText() const override { return {}; }
    void showMessage(std::string_view) override {}
    void showError(std::string_view) override {}
    void showNote(std::string_view) override {}
    void setMessagePrefix(std::string_view) override {}
    void clearMessagePrefix() override {}
    void saveList() override {}
};

DiscardingPane discarding;
OutputPane* installed = &discarding;

} // namespace

OutputPane& output() {
    return *installed;
}

void setOutput(OutputPane* pane) {
    installed = pane ? pane : &discarding;
}

} // namespace scrib
