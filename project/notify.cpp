/*
 * Shows text in a message box titled with the InformationTitle message.
 */
#include "project/notify.h"

#include "base/base_messages.h"
#include "base/messages.h"
#include "platform/ui_services.h"

namespace scrib {

void ShowInformation(std::string_view text) {
    platform::ui().showMessage(MessageText(Msg::InformationTitle), text);
}

} // namespace scrib
