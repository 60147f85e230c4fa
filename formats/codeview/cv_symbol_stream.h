// A block of CodeView symbol records: records follow one another, and scope
// records (procedures, blocks) point at their parent and at the S_END that
// closes them, by offset from the block's start.
#pragma once

#include "formats/codeview/cv_record_writer.h"

#include <cstdint>
#include <vector>

namespace formats::cv {

class SymbolStream {
public:
    // A module's sstAlignSym starts with the symbol signature; the global
    // symbols do not.
    explicit SymbolStream(bool withSignature);

    void add(const RecordBytes& record);
    // Adds a scope record (its parent field at 4 and end field at 8 are filled
    // here) and makes it the current scope.
    void openScope(RecordBytes record);
    // Adds the S_END of the current scope.
    void closeScope();

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::vector<std::size_t> scopes_;
};

} // namespace formats::cv
