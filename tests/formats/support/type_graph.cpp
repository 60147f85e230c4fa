/*
 * Builds a CodeView type table one record at a time: each method encodes one leaf with
 * RecordWriter and passes it to add, which returns the new record's index. Type references are
 * written exactly as given and never checked, so a record may point to itself, to a later record
 * or past the table. next() reports the index the next record will get, which lets a caller such
 * as the fuzz target add records until a set count is reached.
 */
#include "tests/formats/support/type_graph.h"

#include "formats/codeview/cv_format.h"
#include "formats/codeview/cv_record_writer.h"

#include <cassert>

namespace formats_testing {

namespace cv = formats::cv;

// An empty table gives kFirstRecord; each added record raises it by one.
std::uint16_t TypeGraph::next() const {
    return static_cast<std::uint16_t>(cv::kFirstRecord + table_.size());
}

std::uint16_t TypeGraph::add(cv::RecordBytes record) {
    // Reserved and filled rather than added: two equal records keep two indices.
    const std::optional<std::uint16_t> index = table_.reserve();
    assert(index);
    table_.fill(*index, std::move(record));
    return *index;
}

std::uint16_t TypeGraph::pointer(std::uint16_t target) {
    // Near 32-bit pointer mode first, then the pointed-to type.
    return add(cv::RecordWriter(cv::LF_POINTER).u16(cv::kPointerNear32).u16(target).finishType());
}

std::uint16_t TypeGraph::procedure(std::uint16_t returnType, std::uint16_t argumentList,
                                   std::uint16_t argumentCount, bool stdcall) {
    // Return type, calling-convention byte, a zero byte, the argument count, then the argument
    // list; the count is written as given, not checked against the list.
    return add(cv::RecordWriter(cv::LF_PROCEDURE)
                   .u16(returnType)
                   .u8(stdcall ? cv::kCallNearStdcall : cv::kCallNearC)
                   .u8(0)
                   .u16(argumentCount)
                   .u16(argumentList)
                   .finishType());
}

std::uint16_t TypeGraph::argumentList(const std::vector<std::uint16_t>& arguments) {
    cv::RecordWriter list(cv::LF_ARGLIST);
    // Count of entries first, taken from the vector, then one index per argument in order.
    list.u16(static_cast<std::uint16_t>(arguments.size()));
    for (std::uint16_t argument : arguments)
        list.u16(argument);
    return add(list.finishType());
}

std::uint16_t TypeGraph::array(std::uint16_t element, std::int64_t size) {
    // Element type, index type T_ULONG, the size in numeric form, then an empty name.
    return add(cv::RecordWriter(cv::LF_ARRAY)
                   .u16(element)
                   .u16(cv::T_ULONG)
                   .numeric(size)
                   .name("")
                   .finishType());
}

std::uint16_t TypeGraph::structure(std::string_view name, std::uint16_t fieldList,
                                   std::uint16_t memberCount, std::int64_t size) {
    // Member count and field list come first, three zero words follow, then the size in numeric
    // form and the name; the count is not checked against the field list.
    return add(cv::RecordWriter(cv::LF_STRUCTURE)
                   .u16(memberCount)
                   .u16(fieldList)
                   .u16(0)
                   .u16(0)
                   .u16(0)
                   .numeric(size)
                   .name(name)
                   .finishType());
}

std::uint16_t TypeGraph::fieldList(const std::vector<Member>& members) {
    cv::RecordWriter list(cv::LF_FIELDLIST);
    for (const Member& member : members) {
        // Each member is written as a body without its own length, padded and appended, so the
        // field list record holds all members back to back.
        list.bytes(cv::RecordWriter(cv::LF_MEMBER)
                       .u16(member.type)
                       .u16(cv::kAccessPublic)
                       .numeric(member.offset)
                       .name(member.name)
                       .padMember()
                       .takeBody());
    }
    return add(list.finishType());
}

std::uint16_t TypeGraph::bitfield(std::uint16_t type, std::uint8_t length, std::uint8_t position) {
    // Bit length, then bit position, then the underlying type.
    return add(cv::RecordWriter(cv::LF_BITFIELD).u8(length).u8(position).u16(type).finishType());
}

} // namespace formats_testing
