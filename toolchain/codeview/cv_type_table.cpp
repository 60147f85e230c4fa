/*
 * Builds the CodeView type subsection. Each record gets a 16-bit index counted up from
 * formats::cv::kFirstRecord, and add() gives records with identical bytes the same index.
 * reserve() and fill() let a caller take an index first and supply the bytes later, so a record
 * can name its own index; records stored this way are not entered in the lookup map. subsection()
 * writes the flags, the count, a table of record offsets, and then the records in index order.
 */
#include "toolchain/codeview/cv_type_table.h"

#include "formats/codeview/cv_format.h"

namespace toolchain::cv {

namespace {

// Keeps every index within 16 bits: the last index handed out is kFirstRecord + kMaxRecords - 1 =
// 0xFFFF.
constexpr std::size_t kMaxRecords = 0x10000 - formats::cv::kFirstRecord;
// The signature byte of the type subsection's flags.
constexpr std::uint32_t kTypeFlags = 1;

void append32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

std::optional<std::uint16_t> TypeTable::add(RecordBytes record) {
    if (const auto found = known_.find(record); found != known_.end())
        return found->second;
    // The lookup runs before reserving, so a duplicate uses no new slot. When the table is full,
    // nothing is stored and nullopt is returned.
    const std::optional<std::uint16_t> index = reserve();
    if (index) {
        known_.emplace(record, *index);
        fill(*index, std::move(record));
    }
    return index;
}

std::optional<std::uint16_t> TypeTable::reserve() {
    if (records_.size() >= kMaxRecords)
        return std::nullopt;
    records_.emplace_back();
    return static_cast<std::uint16_t>(formats::cv::kFirstRecord + records_.size() - 1);
}

void TypeTable::fill(std::uint16_t index, RecordBytes record) {
    // at() throws for an index below kFirstRecord or one that reserve() has not yet handed out.
    records_.at(index - formats::cv::kFirstRecord) = std::move(record);
}

std::vector<std::uint8_t> TypeTable::subsection() const {
    std::vector<std::uint8_t> out;
    append32(out, kTypeFlags);
    append32(out, static_cast<std::uint32_t>(records_.size()));
    // Offsets count from the first record's bytes, which follow the whole offset table. For
    // records of 8 and 12 bytes the offsets are 0 and 8.
    std::uint32_t offset = 0;
    for (const RecordBytes& record : records_) {
        append32(out, offset);
        offset += static_cast<std::uint32_t>(record.size());
    }
    for (const RecordBytes& record : records_)
        out.insert(out.end(), record.begin(), record.end());
    return out;
}

} // namespace toolchain::cv
