/*
 * Shows the Version and About boxes. The version box adds the program file's modification time,
 * formatted as text. When the program file cannot be found, a "not known" message is shown in its
 * place.
 */
#include "base/commands/command_ids.h"
#include "base/messages.h"
#include "frame/frame_commands.h"
#include "frame/frame_messages.h"
#include "frame/ide.h"
#include "platform/ui_services.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

namespace scrib {

namespace {

std::string programTime() {
    // The running executable's own path; its modification time stands for the build time.
    const QFileInfo program(QCoreApplication::applicationFilePath());
    if (!program.exists())
        return std::string(MessageText(Msg::VersionNotKnown));
    return program.lastModified().toString(QStringLiteral("ddd MMM d hh:mm:ss yyyy")).toStdString();
}

} // namespace

void RegisterHelpCommands(Ide& ide) {
    CommandRegistry& registry = ide.dispatcher().registry();
    registry.add(cmd::Version, [](const CommandCall&) {
        platform::ui().showMessage(
            MessageText(Msg::VersionTitle),
            MessageFormat(Msg::VersionText, std::string(SCRIB_VERSION), programTime()));
    });
    // Only the version number; unlike Version, no file time.
    registry.add(cmd::About, [](const CommandCall&) {
        platform::ui().showMessage(MessageText(Msg::AboutTitle),
                                   MessageFormat(Msg::AboutText, std::string(SCRIB_VERSION)));
    });
}

} // namespace scrib
