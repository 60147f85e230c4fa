// The types of one image's CodeView table as the evaluator and the value
// formatter see them: sizes, names shown beside values, and the steps from a
// type to the one it points at or holds. Primitive indices (below 0x1000)
// follow the CodeView numbering: the low byte is the basic type and bits 8-10
// the pointer mode. Every query is a lookup in the table; a missing or damaged
// record answers 0, "unknown" or nothing, never a failure.
#pragma once

#include "formats/codeview/cv_types.h"

#include <cstdint>
#include <optional>
#include <string>

namespace scrib::dbg {

// The basic kinds a value is handled by.
enum class TypeKind {
    Unknown,
    Void,
    Signed,
    Unsigned,
    Character,
    Float,
    Pointer,
    Array,
    Structure,
    Union,
    Enumeration,
    Bitfield,
    Function
};

class TypeView {
public:
    explicit TypeView(const formats::cv::TypeTable* table = nullptr) : table_(table) {}

    const formats::cv::TypeTable* table() const { return table_; }
    std::optional<formats::cv::TypeRecord> record(std::uint16_t type) const;

    TypeKind kind(std::uint16_t type) const;
    // Bytes a value takes; 0 when unknown. Every primitive of the 32-bit
    // tool chain has a size, not only the ones a table of sizes happens to list.
    std::uint32_t size(std::uint16_t type) const;
    // The name shown beside a value: "int", "char *", "* node ", "int[10]".
    std::string name(std::uint16_t type) const;

    // What a pointer points at; nothing for other types (void * points at void).
    std::optional<std::uint16_t> pointee(std::uint16_t type) const;
    // An array's element type and count.
    std::optional<std::pair<std::uint16_t, std::uint32_t>> element(std::uint16_t type) const;
    // A pointer to a type: the primitive pointer, or a pointer record of the
    // table; nothing when the table has none.
    std::optional<std::uint16_t> pointerTo(std::uint16_t type) const;
    // The first structure, union or enumeration record with a name, its
    // definition preferred to a forward reference.
    std::optional<std::uint16_t> recordNamed(std::string_view name, TypeKind kind) const;
    // A forward reference is replaced by the definition of the same name.
    std::uint16_t complete(std::uint16_t type) const;

private:
    // A damaged table may make a type its own element or target: the steps
    // from one type to another stop at this depth.
    static constexpr int kMaxDepth = 16;
    std::uint32_t sizeAt(std::uint16_t type, int depth) const;
    std::string nameAt(std::uint16_t type, int depth) const;

    const formats::cv::TypeTable* table_;
};

bool IsCharacterType(std::uint16_t type); // char, signed char, unsigned char

} // namespace scrib::dbg
