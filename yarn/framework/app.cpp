/*
 * Keeps the single App, reached through TheApp(), and implements its settings, file opening and
 * program-wide commands. Settings are text values under a per-section key of the current user's
 * registry, and numbers pass through decimal text. Opening a file first looks through every
 * template for an open document with that exact path; only when none is found does it make one
 * with the first template and record the path among the recent files. Ids in the recent-file range
 * open the matching entry, and Exit closes the main frame.
 */
#include "yarn/framework/app.h"

#include "platform/registry.h"
#include "yarn/framework/child_frame.h"
#include "yarn/framework/command_ids.h"
#include "yarn/framework/doc_template.h"
#include "yarn/framework/document.h"
#include "yarn/framework/mdi_frame.h"
#include "yarn/framework/messages.h"
#include "yarn/framework/view.h"

#include <QMdiArea>
#include <cassert>
#include <charconv>

namespace yarn::fw {

namespace {

// Set by the constructor and cleared by the destructor; the constructor's assert allows only one
// App at a time.
App* theApp = nullptr;

} // namespace

App& TheApp() {
    assert(theApp);
    return *theApp;
}

App::App(std::string registryKey, std::string programName, std::size_t recentFiles)
    : registryKey_(std::move(registryKey)), programName_(std::move(programName)),
      recentFiles_(*this, recentFiles) {
    assert(!theApp);
    theApp = this;
}

App::~App() {
    theApp = nullptr;
}

namespace {

// Key "Key", program "Yarn" and section "Settings" give Software\Key\Yarn\Settings, which callers
// open under the current user.
std::string sectionPath(const std::string& key, const std::string& program,
                        const std::string& section) {
    return "Software\\" + key + "\\" + program + "\\" + section;
}

} // namespace

std::string App::profileString(const std::string& section, const std::string& name,
                               const std::string& fallback) const {
    const auto key = platform::registry().currentUser().openKey(
        sectionPath(registryKey_, programName_, section));
    if (!key)
        return fallback;
    return key->readValue(name).value_or(fallback);
}

// The whole text must be one decimal number. "42" gives 42 and "-5" gives -5, but "42x", "+5", an
// empty or missing value, and a number outside int's range all give the fallback.
int App::profileInt(const std::string& section, const std::string& name, int fallback) const {
    const std::string text = profileString(section, name, "");
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value
                                                                                     : fallback;
}

bool App::writeProfileString(const std::string& section, const std::string& name,
                             const std::string& value) {
    const auto key = platform::registry().currentUser().createKey(
        sectionPath(registryKey_, programName_, section));
    return key && key->writeValue(name, value);
}

bool App::writeProfileInt(const std::string& section, const std::string& name, int value) {
    return writeProfileString(section, name, std::to_string(value));
}

void App::addDocTemplate(std::unique_ptr<DocTemplate> docTemplate) {
    templates_.push_back(std::move(docTemplate));
}

std::string App::fileFilter() const {
    return std::string(Text(Msg::AllFilesFilter));
}

// Needs the main frame set and at least one template added. A document already open is returned
// without changing the recent list.
Document* App::openDocumentFile(const std::string& path) {
    for (const auto& docTemplate : templates_)
        for (const auto& document : docTemplate->documents())
            if (document->pathName() == path && !document->views().empty()) {
                if (ChildFrame* frame = FrameOf(*document->views().front()))
                    mainFrame_->mdiArea()->setActiveSubWindow(frame);
                return document.get();
            }
    Document* document = templates_.front()->openDocumentFile(*mainFrame_, path);
    if (document)
        recentFiles_.add(path);
    return document;
}

bool App::saveAllModified() {
    for (const auto& docTemplate : templates_)
        for (const auto& document : docTemplate->documents())
            if (!document->saveModified())
                return false;
    return true;
}

// Id ID_FILE_MRU_FILE1 + 2 opens the third recent path. The path is copied first because
// openDocumentFile adds to the same list. An entry that fails to open is removed, and the command
// still counts as handled.
bool App::onCommand(int id) {
    const int recent = id - ID_FILE_MRU_FILE1;
    if (recent >= 0 && static_cast<std::size_t>(recent) < recentFiles_.paths().size()) {
        const std::string path = recentFiles_.paths()[static_cast<std::size_t>(recent)];
        if (!openDocumentFile(path))
            recentFiles_.remove(static_cast<std::size_t>(recent));
        return true;
    }
    if (id == ID_APP_EXIT) {
        mainFrame_->close();
        return true;
    }
    return false;
}

// The state is reset to its defaults, so recent entries and Exit are always enabled. Ids past the
// end of the list are not claimed.
bool App::onUpdateCommand(int id, CommandState& state) {
    const int recent = id - ID_FILE_MRU_FILE1;
    state = {};
    return (recent >= 0 && static_cast<std::size_t>(recent) < recentFiles_.paths().size()) ||
           id == ID_APP_EXIT;
}

} // namespace yarn::fw
