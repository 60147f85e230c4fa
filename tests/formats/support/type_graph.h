// Type tables written record by record, numbered in the order they are added from
// 0x1000. A record may name any index, its own and later ones included, so tests and
// fuzz targets can write the loops and the heavy sharing a damaged file may hold.
#pragma once

#include "formats/codeview/cv_type_table_builder.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace formats_testing {

class TypeGraph {
public:
    // The index the next record will get.
    std::uint16_t next() const;

    std::uint16_t pointer(std::uint16_t target);
    std::uint16_t procedure(std::uint16_t returnType, std::uint16_t argumentList,
                            std::uint16_t argumentCount, bool stdcall = false);
    std::uint16_t argumentList(const std::vector<std::uint16_t>& arguments);
    std::uint16_t array(std::uint16_t element, std::int64_t size);
    std::uint16_t structure(std::string_view name, std::uint16_t fieldList,
                            std::uint16_t memberCount, std::int64_t size);
    struct Member {
        std::uint16_t type;
        std::int64_t offset;
        std::string_view name;
    };
    std::uint16_t fieldList(const std::vector<Member>& members);
    std::uint16_t bitfield(std::uint16_t type, std::uint8_t length, std::uint8_t position);

    // The sstGlobalTypes subsection.
    std::vector<std::uint8_t> subsection() const { return table_.subsection(); }

private:
    std::uint16_t add(formats::cv::RecordBytes record);

    formats::cv::TypeTableBuilder table_;
};

} // namespace formats_testing
