// The image's global type records (sstGlobalTypes), numbered from 0x1000.
// Identical records are stored once.
#pragma once

#include "formats/codeview/cv_record_writer.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace formats::cv {

class TypeTableBuilder {
public:
    // The index of the record, added unless an identical one exists; nothing when
    // the 16-bit index space is full.
    std::optional<std::uint16_t> add(RecordBytes record);
    // An index for a record written later (a structure that its own members reach
    // through a pointer).
    std::optional<std::uint16_t> reserve();
    void fill(std::uint16_t index, RecordBytes record);

    std::size_t size() const { return records_.size(); }
    // The subsection: flags, count, the offsets of the records, the records.
    std::vector<std::uint8_t> subsection() const;

private:
    std::vector<RecordBytes> records_;
    std::map<RecordBytes, std::uint16_t> known_;
};

} // namespace formats::cv
