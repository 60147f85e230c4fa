/*
 * Sets up and runs the application: it builds the main frame, registers the templates for source
 * documents and the output document, places the frame from saved settings, loads the frame's
 * settings from the base path, opens the output window and then the command-line files, and tiles
 * them. Start-up order matters: the templates must exist before any document is opened, and the
 * output window (template 1) opens before the files so that it is there when they are tiled. New,
 * Open and About are handled here; every other command goes to fw::App.
 */
#include "yarn/ui/yarn_app.h"

#include "yarn/framework/command_ids.h"
#include "yarn/framework/doc_template.h"
#include "yarn/framework/messages.h"
#include "yarn/ui/child_frame.h"
#include "yarn/ui/main_frame.h"
#include "yarn/ui/status_window.h"
#include "yarn/ui/yarn_doc.h"
#include "yarn/ui/yarn_ids.h"
#include "yarn/ui/yarn_view.h"

#include <QStyle>
#include <filesystem>

namespace yarn {

namespace {

constexpr const char* kRegistryKey = "Tansy";
constexpr std::size_t kRecentFiles = 10;
constexpr const char* kSettings = "Settings";
constexpr int kShowMaximized = 3;

} // namespace

// For "C:/tools/yarn.exe" this gives "C:/tools/yarn"; a path with no extension comes back
// unchanged.
std::string BasePathOf(const std::string& programPath) {
    std::filesystem::path path(programPath);
    return path.replace_extension().string();
}

CYarnApp::CYarnApp(const std::string& programPath)
    : fw::App(kRegistryKey, std::string(Text(Msg::ProgramTitle)), kRecentFiles),
      basePath_(BasePathOf(programPath)) {}

CYarnApp::~CYarnApp() {
    frame_.reset(); // the windows go before the documents they show
}

bool CYarnApp::initInstance(const std::vector<std::string>& files) {
    recentFiles().load();
    frame_ = std::make_unique<CMainFrame>(*this);
    // The template lambdas capture this frame by reference; they can rely on it because frame_ is
    // reset only in the destructor.
    CMainFrame& frame = *frame_;
    // Resource 129: source documents.
    addDocTemplate(std::make_unique<fw::DocTemplate>(
        "\nYarn\nYarn\n\n\nYarn.Document\nYarn Document",
        [] { return std::make_unique<CYarnDoc>(); },
        [&frame](fw::Document& document) -> fw::ChildFrame* {
            auto* view = new CYarnView(frame);
            auto* child = new CChildFrame(frame, document, *view);
            child->setWindowIcon(frame.style()->standardIcon(QStyle::SP_FileIcon));
            return child;
        }));
    // Resource 130: the output document.
    addDocTemplate(std::make_unique<fw::DocTemplate>(
        "\nStatus\nStatus\n\n\nStatus.Document\nStatus Document",
        [] { return std::make_unique<CStatusDoc>(); },
        [&frame](fw::Document& document) -> fw::ChildFrame* {
            auto* view = new CStatusView;
            auto* child = new CStatusFrame(frame, document, *view);
            child->setWindowIcon(frame.style()->standardIcon(QStyle::SP_FileDialogDetailedView));
            return child;
        }));
    placeFrame();
    frame.loadSettings(basePath_);
    docTemplate(1).openDocumentFile(frame, {});
    for (const std::string& file : files)
        openDocumentFile(std::filesystem::absolute(file).lexically_normal().string());
    frame.tileHorizontal();
    frame.updateCommandUi();
    return true;
}

void CYarnApp::placeFrame() {
    CMainFrame& frame = *frame_;
    // Position and size default to 0, 0, 600 by 400; the saved show value only chooses between
    // maximised and normal.
    const int show = profileInt(kSettings, "WindowsShow", kShowMaximized);
    frame.setGeometry(profileInt(kSettings, "WindowsX", 0), profileInt(kSettings, "WindowsY", 0),
                      profileInt(kSettings, "WindowsW", 600),
                      profileInt(kSettings, "WindowsH", 400));
    // A frame closed while minimised comes back as a normal window.
    if (show == kShowMaximized)
        frame.showMaximized();
    else
        frame.showNormal();
}

std::string CYarnApp::fileFilter() const {
    return std::string(Text(Msg::EiffelFilter));
}

void CYarnApp::onFileNew() {
    docTemplate(0).openDocumentFile(*frame_, {});
}

void CYarnApp::onFileOpen() {
    platform::FileDialogRequest request;
    request.title = Text(Msg::OpenTitle);
    request.filter = fileFilter();
    request.directory = openDirectory_;
    const std::optional<std::string> path = platform::ui().openFile(request);
    // A cancelled dialog leaves the last directory as it was; only a chosen file moves it to that
    // file's folder.
    if (!path)
        return;
    openDirectory_ = std::filesystem::path(*path).parent_path().string();
    openDocumentFile(*path);
}

void CYarnApp::onAppAbout() {
    ShowMessage(std::string(Text(Msg::AboutVersion)) + "\n\n" + std::string(Text(Msg::AboutText)));
}

bool CYarnApp::onCommand(int id) {
    switch (id) {
    case fw::ID_FILE_NEW:
        onFileNew();
        return true;
    case fw::ID_FILE_OPEN:
        onFileOpen();
        return true;
    case fw::ID_APP_ABOUT:
        onAppAbout();
        return true;
    default:
        return fw::App::onCommand(id);
    }
}

bool CYarnApp::onUpdateCommand(int id, fw::CommandState& state) {
    if (id == fw::ID_FILE_NEW || id == fw::ID_FILE_OPEN || id == fw::ID_APP_ABOUT) {
        // These three commands are claimed here with a default-constructed state.
        state = {};
        return true;
    }
    return fw::App::onUpdateCommand(id, state);
}

} // namespace yarn
