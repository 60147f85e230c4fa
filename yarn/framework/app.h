// The application object: the registry key its settings live under
// (HKEY_CURRENT_USER\Software\<key>\<program>\<section>), the recent-file list,
// the document templates, and the commands that belong to the whole program
// (opening a recent file, Exit). There is one per program; TheApp() finds it.
#pragma once

#include "yarn/framework/command_target.h"
#include "yarn/framework/recent_files.h"

#include <memory>
#include <string>
#include <vector>

namespace yarn::fw {

class DocTemplate;
class Document;
class MdiFrame;

class App : public CommandTarget {
public:
    App(std::string registryKey, std::string programName, std::size_t recentFiles);
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    const std::string& programName() const { return programName_; }

    // Settings: numbers are stored as decimal text; a value that is missing or
    // not a number reads as the default.
    int profileInt(const std::string& section, const std::string& name, int fallback) const;
    std::string profileString(const std::string& section, const std::string& name,
                              const std::string& fallback) const;
    bool writeProfileInt(const std::string& section, const std::string& name, int value);
    bool writeProfileString(const std::string& section, const std::string& name,
                            const std::string& value);

    RecentFileList& recentFiles() { return recentFiles_; }

    void addDocTemplate(std::unique_ptr<DocTemplate> docTemplate);
    DocTemplate& docTemplate(std::size_t index) const { return *templates_.at(index); }
    // The filter of the open and save dialogs.
    virtual std::string fileFilter() const;

    MdiFrame* mainFrame() const { return mainFrame_; }
    void setMainFrame(MdiFrame* frame) { mainFrame_ = frame; }

    // The document of the file when it is open already (its window comes to the
    // front), else the file opened with the first template; added to the recent
    // files. Null, with the reason shown, when it cannot be read.
    Document* openDocumentFile(const std::string& path);
    // Asks about every modified document; false when the user cancels one.
    bool saveAllModified();

    // Recent files and Exit.
    bool onCommand(int id) override;
    bool onUpdateCommand(int id, CommandState& state) override;

private:
    std::string registryKey_;
    std::string programName_;
    RecentFileList recentFiles_;
    std::vector<std::unique_ptr<DocTemplate>> templates_;
    MdiFrame* mainFrame_ = nullptr;
};

App& TheApp();

} // namespace yarn::fw
