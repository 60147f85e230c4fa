// The "Linker" page ("Librarian" for a static library): libraries, output
// file, link options, the type of output and extra arguments.
#pragma once

#include "project/project.h"
#include "project/settings/ide_settings.h"
#include "project/ui/config/configuration_page.h"
#include "project/ui/config/flag_options.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace scrib {

class LinkerPage : public ConfigurationPage {
    Q_OBJECT
public:
    // A new project is offered the text-console library when the compiler root has it.
    LinkerPage(Project& project, IdeSettings& settings, bool newProject, QWidget* parent = nullptr);

    bool apply() override;

    QLineEdit* librariesField() const { return libraries_; }
    QLineEdit* outputField() const { return output_; }
    QLineEdit* entryField() const { return entry_; }
    QLineEdit* argumentsField() const { return arguments_; }
    QCheckBox* optionBox(std::int32_t bit) const { return options_.box(bit); }
    QRadioButton* typeButton(std::int32_t type) const;

private:
    std::int32_t chosenType() const;
    void enableForType();

    Project& project_;
    IdeSettings& settings_;
    QLineEdit* libraries_ = nullptr;
    QLineEdit* output_ = nullptr;
    QLineEdit* entry_ = nullptr;
    QLineEdit* arguments_ = nullptr;
    FlagOptions options_;
    std::vector<std::pair<std::int32_t, QRadioButton*>> types_;
};

} // namespace scrib
