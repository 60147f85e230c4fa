#include "base/commands/command_ids.h"
#include "base/messages.h"
#include "frame/frame_commands.h"
#include "frame/frame_messages.h"
#include "frame/ide.h"
#include "frame/startup/program_information.h"
#include "platform/ui_services.h"

namespace scrib {

void RegisterHelpCommands(Ide& ide) {
    CommandRegistry& registry = ide.dispatcher().registry();
    registry.add(cmd::Version, [](const CommandCall&) {
        platform::ui().showMessage(
            MessageText(Msg::VersionTitle),
            MessageFormat(Msg::VersionText, std::string(SCRIB_VERSION), ProgramFileTime()));
    });
    registry.add(cmd::About, [](const CommandCall&) {
        platform::ui().showMessage(MessageText(Msg::AboutTitle),
                                   MessageFormat(Msg::AboutText, std::string(SCRIB_VERSION)));
    });
}

} // namespace scrib
