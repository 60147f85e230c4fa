// The configuration sheets: "Compiler system configuration" completes a new
// project (compiler, linker and debugger pages); "Configuration of Scrib" edits
// the current project and the IDE. OK and Apply store the pages.
#pragma once

#include "project/project.h"
#include "project/settings/ide_settings.h"

#include <QDialog>
#include <memory>

class QTabWidget;

namespace scrib {

class ConfigurationPage;

class ConfigurationSheet : public QDialog {
    Q_OBJECT
public:
    static std::unique_ptr<ConfigurationSheet>
    forNewProject(Project& project, IdeSettings& settings, QWidget* parent = nullptr);
    // The pages of the project area; with a current project its compiler and
    // linker (or librarian) pages too.
    static std::unique_ptr<ConfigurationSheet> forIde(Project& project, IdeSettings& settings,
                                                      QWidget* parent = nullptr);

    // Whether OK or Apply stored the pages.
    bool applied() const { return applied_; }
    QTabWidget* tabs() const { return tabs_; }
    template <typename Page> Page* page() const {
        for (ConfigurationPage* page : pages_)
            if (auto* typed = qobject_cast<Page*>(page))
                return typed;
        return nullptr;
    }

    void accept() override;

private:
    explicit ConfigurationSheet(const QString& title, QWidget* parent);
    void addPage(ConfigurationPage* page, const QString& title);
    bool applyPages();

    QTabWidget* tabs_ = nullptr;
    std::vector<ConfigurationPage*> pages_;
    bool applied_ = false;
};

// "&Configuration" of the Project menu. Afterwards the settings are saved, and a
// change that affects the makefile offers to generate it again.
void ConfigurationCommand(QWidget* mainWindow);

} // namespace scrib
