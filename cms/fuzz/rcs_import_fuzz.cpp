// libFuzzer target: any bytes as an RCS file give an archive or a CmsError,
// never a crash. An archive that imports is exported, and the export imports to
// the same export again with the same texts, byte for byte.
#include "cms/archive.h"
#include "cms/cms_error.h"
#include "cms/rcs_file.h"
#include "cms/revision_text.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace scrib::cms;
    std::string exported;
    try {
        const Archive archive =
            ImportRcs(std::string(reinterpret_cast<const char*>(data), size), "FUZZ,v");
        exported = ExportRcs(archive);
        for (const Delta& delta : archive.deltas()) {
            try {
                RevisionLines(archive, delta.number).lines();
            } catch (const CmsError&) {
            }
        }
    } catch (const CmsError&) {
        return 0;
    }
    try {
        if (ExportRcs(ImportRcs(exported, "AGAIN,v")) != exported)
            std::abort();
    } catch (const CmsError&) {
        std::abort();
    }
    return 0;
}
