// libFuzzer target: any bytes given to the archive reader give an archive or a
// CmsError, never a crash; an archive that reads is written and read again to
// the same text, and every revision it names is built.
#include "cms/archive_reader.h"
#include "cms/archive_writer.h"
#include "cms/cms_error.h"
#include "cms/revision_text.h"
#include "cms/text_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace scrib::cms;
    try {
        const Archive archive =
            ReadArchive(std::string(reinterpret_cast<const char*>(data), size), "FUZZ");
        // Through the file form (CR LF), as archives are stored.
        const std::string text = WriteArchiveText(archive);
        const Archive again = ReadArchive(ToCrLf(text), "FUZZ");
        if (WriteArchiveText(again) != text)
            std::abort();
        for (const Delta& delta : archive.deltas()) {
            try {
                RevisionLines(archive, delta.number).lines();
            } catch (const CmsError&) {
            }
        }
    } catch (const CmsError&) {
    }
    return 0;
}
