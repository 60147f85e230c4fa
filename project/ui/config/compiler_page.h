// The "Compiler" page: definitions, include path, error file, code options,
// debugging level, warnings and structure alignment.
#pragma once

#include "project/project.h"
#include "project/ui/config/configuration_page.h"
#include "project/ui/config/flag_options.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace scrib {

// Keeps a reference to the Project, so the project must outlive the page. The accessors return the
// page's own controls.
class CompilerPage : public ConfigurationPage {
    Q_OBJECT
public:
    // For a new project debug information is switched on.
    CompilerPage(Project& project, bool newProject, QWidget* parent = nullptr);

    // Writes flags, defines, include path and error file into the project. It never refuses, so it
    // always returns true.
    bool apply() override;

    QLineEdit* definesField() const { return defines_; }
    QLineEdit* includesField() const { return includes_; }
    QLineEdit* errorFileField() const { return errorFile_; }
    QCheckBox* debugInfoBox() const { return debugInfo_; }
    QCheckBox* stackTraceBox() const { return stackTrace_; }
    QCheckBox* lineNumbersBox() const { return lineNumbers_; }
    // Returns null for any bit other than the five option bits that the constructor put in the
    // group.
    QCheckBox* optionBox(std::int32_t bit) const { return options_.box(bit); }
    QRadioButton* allWarningsButton() const { return allWarnings_; }
    QComboBox* alignmentBox() const { return alignment_; }

private:
    Project& project_;
    QLineEdit* defines_ = nullptr;
    QLineEdit* includes_ = nullptr;
    QLineEdit* errorFile_ = nullptr;
    // Holds the "Options" check boxes, filled by the constructor's single makeGroup call.
    FlagOptions options_;
    QCheckBox* debugInfo_ = nullptr;
    QCheckBox* stackTrace_ = nullptr;
    QCheckBox* lineNumbers_ = nullptr;
    QRadioButton* normalWarnings_ = nullptr;
    QRadioButton* allWarnings_ = nullptr;
    QComboBox* alignment_ = nullptr;
};

} // namespace scrib
