/*
 * Answers the two tool requests of the instance channel: the build state as a number, and a tool's
 * message, which joins the build output only while a build runs.
 */
#include "project/build/tool_messages.h"

#include "project/build/build_state.h"
#include "project/build/diagnostics_file.h"
#include "project/project_host.h"

namespace scrib {

std::uint32_t AnswerBuildStateRequest() {
    return static_cast<std::uint32_t>(buildState());
}

std::uint32_t AcceptToolMessage(std::string_view text) {
    if (buildState() == BuildState::Idle)
        return 0;
    // The stop request is taken before the text is shown, and the 1 or 0 goes back to the tool
    // that sent this message.
    const std::uint32_t answer = takeStopRequest() ? 1 : 0;
    AddWrappedEntry(projectHost().buildOutput(), text);
    return answer;
}

std::optional<std::uint32_t> AnswerToolRequest(std::uint16_t command, std::string_view text) {
    if (command == kBuildStateCommand)
        return AnswerBuildStateRequest();
    if (command == kToolMessageCommand)
        return AcceptToolMessage(text);
    return std::nullopt;
}

} // namespace scrib
