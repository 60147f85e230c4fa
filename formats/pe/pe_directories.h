// The small directories of a PE image: the debug directory and the TLS directory.
#pragma once

#include "formats/pe/pe_image.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace formats::pe {

// An image without a debug directory gives an empty list and true.
bool ReadDebugDirectory(const Image& image, std::vector<DebugDirectoryEntry>& entries,
                        std::string& error);
// The file bytes a debug directory entry describes, or nullopt when they are not
// all in the file.
std::optional<std::span<const std::uint8_t>> DebugData(const Image& image,
                                                       const DebugDirectoryEntry& entry);

// Leaves `tls` empty without a TLS directory; false with an error when it is damaged.
bool ReadTlsDirectory(const Image& image, std::optional<TlsDirectory>& tls, std::string& error);

} // namespace formats::pe
