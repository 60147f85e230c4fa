// The application object of Yarn: start-up in its order, the settings under
// Software\Tansy\Yarn, the base path every file beside the program is named
// from, the two document templates (sources, output), and New, Open and About.
#pragma once

#include "yarn/framework/app.h"

#include <memory>
#include <string>
#include <vector>

namespace yarn {

class CMainFrame;

class CYarnApp : public fw::App {
public:
    // `programPath` is the running program; its path without extension is the base path.
    explicit CYarnApp(const std::string& programPath);
    ~CYarnApp() override;

    // Start-up: the frame, its placement, the settings files, the output
    // window, the files named on the command line, the window layout.
    bool initInstance(const std::vector<std::string>& files);

    const std::string& basePath() const { return basePath_; }
    CMainFrame& frame() const { return *frame_; }
    std::string fileFilter() const override;

    bool onCommand(int id) override;
    bool onUpdateCommand(int id, fw::CommandState& state) override;

private:
    void placeFrame();
    void onFileNew();
    void onFileOpen();
    void onAppAbout();

    std::string basePath_;
    std::unique_ptr<CMainFrame> frame_;
    std::string openDirectory_; // where the open dialog was last
};

// The base path of a program: its path without the extension.
std::string BasePathOf(const std::string& programPath);

} // namespace yarn
