/*
 * Carries out each ProjectDialogs request by running a modal Qt dialog over the main window. The
 * dialog's outcome is turned into the plain types the project logic uses. Strings crossing the
 * boundary go through the qt_text converters, and a rejected dialog becomes false or nullopt.
 */
#include "project/ui/qt_project_dialogs.h"

#include "project/settings/settings.h"
#include "project/ui/choose_project_dialog.h"
#include "project/ui/compile_file_dialog.h"
#include "project/ui/config/configuration_sheet.h"
#include "project/ui/file_processor_dialog.h"
#include "project/ui/new_project_dialog.h"
#include "project/ui/progress_window.h"
#include "project/ui/project_files_dialog.h"
#include "project/ui/project_name_dialog.h"
#include "project/ui/qt_text.h"

namespace scrib {

std::optional<std::string> QtProjectDialogs::askNewProjectName() {
    ProjectNameDialog dialog(mainWindow_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return ansiText(dialog.name());
}

bool QtProjectDialogs::defineNewProject(NewProjectDefinition& definition, Project& record) {
    NewProjectDialog dialog(definition, record, mainWindow_);
    return dialog.exec() == QDialog::Accepted;
}

bool QtProjectDialogs::chooseProjectFiles(ProjectFileSelection& selection) {
    ProjectFilesDialog dialog(selection, mainWindow_);
    return dialog.exec() == QDialog::Accepted;
}

bool QtProjectDialogs::configureNewProject(Project& project) {
    // The configuration sheet reports its own result through applied() instead of through exec's
    // return code.
    const auto sheet = ConfigurationSheet::forNewProject(project, ideState().settings, mainWindow_);
    sheet->exec();
    return sheet->applied();
}

std::optional<std::string> QtProjectDialogs::chooseProject(std::string_view title,
                                                           std::string_view current) {
    ChooseProjectDialog dialog(qtText(title), ideState().projectNames, std::string(current),
                               mainWindow_);
    // An accepted dialog with an empty choice counts the same as a cancelled one.
    if (dialog.exec() != QDialog::Accepted || dialog.chosen().empty())
        return std::nullopt;
    return dialog.chosen();
}

bool QtProjectDialogs::editFileProcessor(FileProcessor& processor) {
    FileProcessorDialog dialog(processor, mainWindow_);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The edited copy replaces `processor` only on acceptance, so a rejected dialog leaves the
    // caller's value unchanged.
    processor = dialog.processor();
    return true;
}

CompileFileChoice QtProjectDialogs::askCompileFile(std::string_view fileName) {
    CompileFileDialog dialog(qtPath(fileName), mainWindow_);
    // exec's return code is ignored. The dialog's choice() carries the answer in every case.
    dialog.exec();
    return dialog.choice();
}

std::unique_ptr<Progress> QtProjectDialogs::showProgress(std::string_view title, int steps) {
    // The caller owns the returned window, and it stays up as long as that pointer lives.
    return std::make_unique<ProgressWindow>(qtText(title), steps, mainWindow_);
}

} // namespace scrib
