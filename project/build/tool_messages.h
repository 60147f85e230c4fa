// What the tools started by a build may ask the IDE through the instance
// channel: the build state (26025), and to show a text in the build list while
// learning whether the user asked to stop (26024).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace scrib {

inline constexpr std::uint16_t kToolMessageCommand = 26024;
inline constexpr std::uint16_t kBuildStateCommand = 26025;

// 0 when idle, else the build state.
std::uint32_t AnswerBuildStateRequest();

// On the interface thread. While idle: 0 and nothing shown. Otherwise 1 when the
// user asked to stop (the request is then cleared), else 0; the text joins the
// build list.
std::uint32_t AcceptToolMessage(std::string_view text);

// The answer to a request of the instance channel when it is one of the two
// above; none for the other commands.
std::optional<std::uint32_t> AnswerToolRequest(std::uint16_t command, std::string_view text);

} // namespace scrib
