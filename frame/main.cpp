#include "frame/core/messages.h"
#include "frame/core/report.h"
#include "platform/qt/qt_ui_services.h"
#include "platform/registry.h"
#include "project/headless/headless_build.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    if (const auto exitCode = scrib::RunHeadlessCommand({argv + 1, argv + argc}))
        return *exitCode;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Scrib"));

    platform::QtUiServices ui;
    platform::setUi(&ui);

    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Scrib"));
    frame.resize(900, 650);
    ui.setMainWindow(&frame);
    frame.show();

    platform::Registry& store = platform::registry();
    if (store.status() != platform::Registry::Status::Ok)
        scrib::ReportError(
            scrib::MessageFormat(scrib::Msg::SettingsStoreUnusable, store.path(), store.problem()));

    return QApplication::exec();
}
