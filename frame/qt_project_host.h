// The project area's view of a running IDE with windows: work posted to the
// interface thread goes through Qt's event loop, the build list is the output
// window's, and the main frame shows the project's name. The editor windows are
// reached through the overrides of a subclass that knows them.
#pragma once

#include "project/project_host.h"
#include "project/ui/build_list.h"

#include <QPointer>

namespace scrib {

class MainFrame;

class QtProjectHost : public ProjectHost {
public:
    explicit QtProjectHost(MainFrame& frame);

    void postToUi(std::function<void()> task) override;
    void processEvents() override;
    BuildOutput& buildOutput() override { return buildList_; }
    void projectChanged() override;
    void buildStateChanged() override;
    void setStatusText(std::string_view text) override;
    void restoreMainWindow() override;
    void minimiseMainWindow() override;
    void hideMainWindow() override;
    void showMainWindow() override;

    BuildList& buildList() { return buildList_; }
    MainFrame& frame() const { return *frame_; }

private:
    QPointer<MainFrame> frame_;
    BuildList buildList_;
};

} // namespace scrib
