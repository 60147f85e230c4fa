/*
 * Fills an ImageDebugInfo from a parsed image: it reads the debug directory entries, then parses
 * the first non-empty CodeView entry and records its size. A damaged directory or CodeView record
 * fails the whole read, with the message in error.
 */
#include "toolchain/peinfo/image_debug_info.h"

#include "formats/pe/pe_directories.h"

namespace toolchain::peinfo {

namespace pe = formats::pe;

bool ReadImageDebugInfo(const pe::Image& image, ImageDebugInfo& info, std::string& error) {
    if (!pe::ReadDebugDirectory(image, info.entries, error))
        return false;
    for (const pe::DebugDirectoryEntry& entry : info.entries) {
        // Once one CodeView entry is parsed, later ones are skipped, so only the first non-empty
        // CodeView entry counts.
        if (entry.type != pe::kDebugTypeCodeView || entry.sizeOfData == 0 || info.codeView)
            continue;
        const auto data = pe::DebugData(image, entry);
        if (!data) {
            error = "damaged debug directory: the CodeView data runs past the end of the file";
            return false;
        }
        info.codeView = formats::cv::CodeViewInfo::parse(*data, error);
        if (!info.codeView)
            return false;
        info.codeViewSize = entry.sizeOfData;
    }
    return true;
}

} // namespace toolchain::peinfo
