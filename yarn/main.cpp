/*
 * Starts the program: sets up the Qt application and UI services, splits the command line into
 * files to open and an optional screenshot folder, then either saves screenshots or runs the event
 * loop.
 */
#include "platform/qt/qt_ui_services.h"
#include "yarn/ui/main_frame.h"
#include "yarn/ui/screenshots.h"
#include "yarn/ui/yarn_app.h"

#include <QApplication>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Yarn"));
    // ui is declared before app, so it outlives the application object that uses it.
    platform::QtUiServices ui;
    platform::setUi(&ui);

    std::vector<std::string> files;
    std::string screenshots;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.starts_with("--screenshots="))
            screenshots = argument.substr(14);
        else
            files.push_back(argument);
    }

    yarn::CYarnApp app(QCoreApplication::applicationFilePath().toStdString());
    if (!app.initInstance(files))
        return 1;
    ui.setMainWindow(&app.frame());
    if (!screenshots.empty())
        return yarn::SaveScreenshots(app, screenshots) ? 0 : 1;
    return QApplication::exec();
}
