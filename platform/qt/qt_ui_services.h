// The UI services shown as Qt message boxes and dialogs.
#pragma once

#include "platform/ui_services.h"

#include <QPointer>
#include <QWidget>

namespace platform {

class QtUiServices : public UiServices {
public:
    // Boxes are owned by this window (the main frame), restored first when minimised.
    void setMainWindow(QWidget* window) { mainWindow_ = window; }

    void showError(std::string_view title, std::string_view text) override;
    void showMessage(std::string_view title, std::string_view text) override;
    bool askYesNo(std::string_view title, std::string_view text) override;
    Answer askYesNoCancel(std::string_view title, std::string_view text) override;
    std::optional<std::string> promptText(std::string_view title, std::string_view label,
                                          std::string_view initial) override;
    std::optional<std::string> openFile(const FileDialogRequest& request) override;
    std::vector<std::string> openFiles(const FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const FileDialogRequest& request) override;
    std::optional<DirectoryDialogEntry> directoryDialog(std::string_view title,
                                                        std::string_view shownDirectory) override;
    std::optional<FontChoice> chooseFont(std::string_view title,
                                         const FontChoice& initial) override;
    std::optional<std::uint32_t> chooseColor(std::string_view title,
                                             std::uint32_t initial) override;

private:
    QWidget* owner();

    QPointer<QWidget> mainWindow_;
};

// "C sources|*.c|All|*.*|" as Qt's "C sources (*.c);;All (*)".
QString qtFileFilter(std::string_view windowsFilter);

} // namespace platform
