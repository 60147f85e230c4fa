/*
 * Builds the global type subsection. Records get 16-bit indices from kFirstRecord upward, in the
 * order their slots are reserved. add looks a record up in a map from its bytes to its index
 * before reserving, so repeated records share one index. reserve hands out an index whose slot is
 * stored later by fill. subsection writes flags, count, a table of byte offsets and then the
 * records back to back.
 */
#include "formats/codeview/cv_type_table_builder.h"

#include "formats/codeview/cv_format.h"

namespace formats::cv {

namespace {

// Caps the table so the last index, kFirstRecord + kMaxRecords - 1, is 0xFFFF and still fits in 16
// bits.
constexpr std::size_t kMaxRecords = 0x10000 - kFirstRecord;
// The signature byte of the type subsection's flags.
constexpr std::uint32_t kTypeFlags = 1;

// Little-endian, low byte first: 0x1234 becomes 34 12 00 00.
void append32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

std::optional<std::uint16_t> TypeTableBuilder::add(RecordBytes record) {
    if (const auto found = known_.find(record); found != known_.end())
        return found->second;
    const std::optional<std::uint16_t> index = reserve();
    if (index) {
        // The key is copied into the map before the record is moved into its slot; records stored
        // through reserve and fill never enter the map.
        known_.emplace(record, *index);
        fill(*index, std::move(record));
    }
    return index;
}

std::optional<std::uint16_t> TypeTableBuilder::reserve() {
    if (records_.size() >= kMaxRecords)
        return std::nullopt;
    records_.emplace_back();
    return static_cast<std::uint16_t>(kFirstRecord + records_.size() - 1);
}

void TypeTableBuilder::fill(std::uint16_t index, RecordBytes record) {
    // at() throws std::out_of_range for an index that was never reserved.
    records_.at(index - kFirstRecord) = std::move(record);
}

std::vector<std::uint8_t> TypeTableBuilder::subsection() const {
    std::vector<std::uint8_t> out;
    append32(out, kTypeFlags);
    append32(out, static_cast<std::uint32_t>(records_.size()));
    // Offsets count from the first record, not from the subsection's start: records of 8 and 12
    // bytes give offsets 0 and 8.
    std::uint32_t offset = 0;
    for (const RecordBytes& record : records_) {
        append32(out, offset);
        offset += static_cast<std::uint32_t>(record.size());
    }
    for (const RecordBytes& record : records_)
        out.insert(out.end(), record.begin(), record.end());
    return out;
}

} // namespace formats::cv
