// Messages of the cross tools rewritten into the form the IDE's build window
// parses: "Error <full path>: <line> <message>" and "Warning <full path>: <line>
// <message>". Lines that only give context (the function a message is in, the
// include chain, "compilation terminated.") are dropped; anything else passes
// through unchanged.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace toolchain {

// Nothing means the line is dropped. `workingDirectory` turns the relative file
// names of the tool into full paths; `toolName` labels messages of the tool itself
// (the linker's "cannot find ..." for example).
std::optional<std::string> TranslateDiagnostic(std::string_view line,
                                               const std::filesystem::path& workingDirectory,
                                               std::string_view toolName);

// "Error <tool>: <text>", for the stand-in tools' own failures.
std::string ToolErrorLine(std::string_view toolName, std::string_view text);

} // namespace toolchain
