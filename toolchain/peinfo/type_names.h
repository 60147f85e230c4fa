// C-like names of CodeView type indices for the reports: "int", "char *",
// "struct node *", "int[4]", "enum color", "int (*)(int, char *)".
#pragma once

#include "formats/codeview/cv_types.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace toolchain::peinfo {

// Longer names end with "..." after this many characters.
constexpr std::size_t kMaxTypeNameLength = 512;

// Names the types of one table. The records come from the file, so they may form
// loops: a name is built by one walk that keeps the records on its path, and a
// record met again inside itself (a procedure returning itself, a pointer to
// itself) is named by its index, "<type 0x1000>", instead of being expanded. The
// walk stops expanding once the name is kMaxTypeNameLength characters long, so a
// name costs time in proportion to that length however often records are shared;
// each argument list is decoded once per namer.
class TypeNames {
public:
    explicit TypeNames(const formats::cv::TypeTable& types);

    std::string name(std::uint16_t index);

private:
    bool full() const;
    void append(std::string_view piece);
    void write(std::uint16_t index);
    // False when the record cannot be decoded as its leaf says.
    bool writeRecord(std::uint16_t index, const formats::cv::TypeRecord& record);
    const std::vector<std::uint16_t>* argumentList(std::uint16_t index);

    const formats::cv::TypeTable& types_;
    std::map<std::uint16_t, std::optional<std::vector<std::uint16_t>>> argumentLists_;
    std::vector<std::uint16_t> path_;
    std::string text_;
    bool cut_ = false;
};

// Size in bytes, 0 when unknown.
std::uint64_t TypeSize(const formats::cv::TypeTable& types, std::uint16_t index);

} // namespace toolchain::peinfo
