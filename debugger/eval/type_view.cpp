/*
 * Answers type questions for the evaluator and formatter from a CodeView type table: indices below
 * kFirstRecord are primitives decoded from their own bits, higher ones are records fetched through
 * record(). Sizes and names recurse through element, target and underlying types with a depth
 * counter, so records that refer to themselves stop at kMaxDepth. complete() swaps a
 * forward-referenced structure or union for its definition through recordNamed, and size(),
 * pointee() and element() go through it so callers see full layouts. pointerTo() and recordNamed()
 * scan the whole table on each call.
 */
#include "debugger/eval/type_view.h"

#include "base/format.h"
#include "formats/codeview/cv_format.h"

namespace scrib::dbg {

namespace cv = formats::cv;

namespace {

// The low byte selects the kBasics entry whatever the pointer mode, so a primitive pointer maps to
// the type it points at.
constexpr std::uint16_t basicOf(std::uint16_t type) {
    return type & 0xFF;
}
constexpr unsigned modeOf(std::uint16_t type) {
    return (type & cv::kPointerModeMask) >> 8;
}

struct Basic {
    std::uint8_t type;
    const char* name;
    std::uint8_t size;
    TypeKind kind;
};

// The basic types of the CodeView numbering that C programs use.
constexpr Basic kBasics[] = {
    {0x00, "unknown type", 0, TypeKind::Unknown},
    {0x01, "Absolute", 0, TypeKind::Unknown},
    {0x02, "Pointer", 4, TypeKind::Unsigned},
    {0x03, "Void", 0, TypeKind::Void},
    {0x08, "HRESULT", 4, TypeKind::Signed},
    {0x10, "char", 1, TypeKind::Character},
    {0x11, "short", 2, TypeKind::Signed},
    {0x12, "long", 4, TypeKind::Signed},
    {0x13, "long long", 8, TypeKind::Signed},
    {0x20, "unsigned char", 1, TypeKind::Character},
    {0x21, "unsigned short", 2, TypeKind::Unsigned},
    {0x22, "unsigned long", 4, TypeKind::Unsigned},
    {0x23, "unsigned long long", 8, TypeKind::Unsigned},
    {0x30, "bool", 1, TypeKind::Unsigned},
    {0x40, "float", 4, TypeKind::Float},
    {0x41, "double", 8, TypeKind::Float},
    {0x42, "long double", 10, TypeKind::Float},
    {0x60, "Bit", 0, TypeKind::Unknown},
    {0x61, "Pascal CHAR", 1, TypeKind::Character},
    {0x70, "char", 1, TypeKind::Character},
    {0x71, "wchar", 2, TypeKind::Unsigned},
    {0x72, "short", 2, TypeKind::Signed},
    {0x73, "unsigned short", 2, TypeKind::Unsigned},
    {0x74, "int", 4, TypeKind::Signed},
    {0x75, "unsigned int", 4, TypeKind::Unsigned},
    {0x76, "long long", 8, TypeKind::Signed},
    {0x77, "unsigned long long", 8, TypeKind::Unsigned},
};

// Linear search on the low byte only; null for a code kBasics does not list.
const Basic* basic(std::uint16_t type) {
    for (const Basic& entry : kBasics) {
        if (entry.type == basicOf(type))
            return &entry;
    }
    return nullptr;
}

// Pointer sizes by mode: near 16, far 16, huge 16, near 32, far 32, 64.
constexpr std::uint8_t kPointerSizes[8] = {0, 2, 4, 4, 4, 6, 8, 0};

} // namespace

bool IsCharacterType(std::uint16_t type) {
    return type == cv::T_CHAR || type == cv::T_UCHAR || type == cv::T_RCHAR;
}

// Primitive indices and a view without a table never reach the table, so they always come back
// empty.
std::optional<cv::TypeRecord> TypeView::record(std::uint16_t type) const {
    if (!table_ || type < cv::kFirstRecord)
        return std::nullopt;
    return table_->record(type);
}

TypeKind TypeView::kind(std::uint16_t type) const {
    // Any primitive with a nonzero pointer mode is a pointer whatever its basic type; otherwise
    // the kind comes from kBasics, Unknown when the code is unlisted.
    if (type < cv::kFirstRecord) {
        if (modeOf(type) != 0)
            return TypeKind::Pointer;
        const Basic* entry = basic(type);
        return entry ? entry->kind : TypeKind::Unknown;
    }
    const auto found = record(type);
    if (!found)
        return TypeKind::Unknown;
    switch (found->leaf) {
    case cv::LF_POINTER:
        return TypeKind::Pointer;
    case cv::LF_ARRAY:
        return TypeKind::Array;
    case cv::LF_STRUCTURE:
        return TypeKind::Structure;
    case cv::LF_UNION:
        return TypeKind::Union;
    case cv::LF_ENUM:
        return TypeKind::Enumeration;
    case cv::LF_BITFIELD:
        return TypeKind::Bitfield;
    case cv::LF_PROCEDURE:
        return TypeKind::Function;
    default:
        return TypeKind::Unknown;
    }
}

std::uint32_t TypeView::size(std::uint16_t type) const {
    return sizeAt(type, 0);
}

std::uint32_t TypeView::sizeAt(std::uint16_t type, int depth) const {
    if (type < cv::kFirstRecord) {
        if (modeOf(type) != 0)
            return kPointerSizes[modeOf(type)];
        const Basic* entry = basic(type);
        return entry ? entry->size : 0;
    }
    // Looking up through complete() lets a forward-referenced structure report its definition's
    // size instead of 0.
    const auto found = record(complete(type));
    if (!found)
        return 0;
    switch (found->leaf) {
    // Pointer and enumeration records count as 4 bytes without being decoded.
    case cv::LF_POINTER:
    case cv::LF_ENUM:
        return 4;
    case cv::LF_ARRAY: {
        const auto array = cv::DecodeArray(*found);
        // The array record holds its total byte length; a zero or negative length gives 0.
        return array && array->size > 0 ? static_cast<std::uint32_t>(array->size) : 0;
    }
    case cv::LF_STRUCTURE:
    case cv::LF_UNION: {
        const auto structure = cv::DecodeRecord(*found);
        return structure && structure->size > 0 ? static_cast<std::uint32_t>(structure->size) : 0;
    }
    case cv::LF_BITFIELD: {
        const auto bits = cv::DecodeBitfield(*found);
        // A bit field is as large as its underlying type; the depth guard stops a field whose type
        // leads back to itself.
        return bits && depth < kMaxDepth ? sizeAt(bits->type, depth + 1) : 0;
    }
    default:
        return 0;
    }
}

std::string TypeView::name(std::uint16_t type) const {
    return nameAt(type, 0);
}

std::string TypeView::nameAt(std::uint16_t type, int depth) const {
    if (type < cv::kFirstRecord) {
        const Basic* entry = basic(type);
        if (!entry)
            return "unknown type";
        // Without a pointer mode the basic type names itself; with one " *" is added, so "long *",
        // and void pointers read "void *".
        if (modeOf(type) == 0)
            return entry->type == 0x03 ? "Void" : entry->name;
        return basicOf(type) == 0x03 ? "void *" : std::string(entry->name) + " *";
    }
    const auto found = record(type);
    if (!found || depth >= kMaxDepth)
        return "unknown";
    switch (found->leaf) {
    case cv::LF_POINTER: {
        const auto pointer = cv::DecodePointer(*found);
        // Record pointers put "* " before the target's name, so a pointer to structure node reads
        // "* node " with the structure's trailing space.
        return pointer ? "* " + nameAt(pointer->target, depth + 1) : "unknown";
    }
    case cv::LF_ARRAY: {
        const auto array = cv::DecodeArray(*found);
        if (!array)
            return "unknown";
        std::string elementName =
            array->name.empty() ? nameAt(array->element, depth + 1) : array->name;
        if (elementName.ends_with(' '))
            elementName.pop_back(); // "point [2]" reads as "point[2]"
        const std::uint32_t elementSize = sizeAt(array->element, depth + 1);
        if (array->size <= 0 || elementSize == 0)
            return elementName + "[]";
        // The count is total length over element size: a 40-byte array of 4-byte int is "int[10]";
        // an unknown length or element size leaves the brackets empty.
        return Format("%s[%d]", elementName, static_cast<int>(array->size / elementSize));
    }
    case cv::LF_STRUCTURE:
    case cv::LF_UNION: {
        const auto structure = cv::DecodeRecord(*found);
        if (!structure)
            return "unknown";
        // An empty name or one starting with a digit counts as generated and shows as "_unnamed ";
        // real names keep a trailing space.
        const bool madeUp =
            structure->name.empty() || (structure->name[0] >= '0' && structure->name[0] <= '9');
        return madeUp ? "_unnamed " : structure->name + " ";
    }
    case cv::LF_ENUM: {
        const auto enumeration = cv::DecodeEnum(*found);
        return enumeration ? Format("enum '%s'", enumeration->name) : "unknown";
    }
    case cv::LF_BITFIELD: {
        const auto bits = cv::DecodeBitfield(*found);
        return bits ? nameAt(bits->type, depth + 1) : "unknown";
    }
    case cv::LF_PROCEDURE:
        return "function";
    default:
        return "unknown";
    }
}

std::optional<std::uint16_t> TypeView::pointee(std::uint16_t type) const {
    if (type < cv::kFirstRecord) {
        if (modeOf(type) == 0)
            return std::nullopt;
        // A primitive pointer points at its own basic type with the mode bits cleared.
        return basicOf(type);
    }
    const auto found = record(type);
    if (!found || found->leaf != cv::LF_POINTER)
        return std::nullopt;
    const auto pointer = cv::DecodePointer(*found);
    if (!pointer)
        return std::nullopt;
    return complete(pointer->target);
}

std::optional<std::pair<std::uint16_t, std::uint32_t>> TypeView::element(std::uint16_t type) const {
    const auto found = record(type);
    if (!found || found->leaf != cv::LF_ARRAY)
        return std::nullopt;
    const auto array = cv::DecodeArray(*found);
    if (!array)
        return std::nullopt;
    const std::uint32_t elementSize = size(array->element);
    // As in nameAt, 40 bytes of 4-byte elements give 10; a zero element size or non-positive
    // length gives 0 rather than dividing by zero.
    const std::uint32_t count =
        elementSize && array->size > 0 ? static_cast<std::uint32_t>(array->size) / elementSize : 0;
    return std::pair(complete(array->element), count);
}

std::optional<std::uint16_t> TypeView::pointerTo(std::uint16_t type) const {
    if (type < cv::kFirstRecord)
        return modeOf(type) == 0 ? std::optional<std::uint16_t>(type | cv::kNear32PointerMode)
                                 : std::nullopt;
    if (!table_)
        return std::nullopt;
    for (std::size_t i = 0; i < table_->count(); ++i) {
        const auto index = static_cast<std::uint16_t>(cv::kFirstRecord + i);
        // Entry i is index kFirstRecord + i; the first pointer record whose completed target
        // equals the completed type wins.
        if (kind(index) == TypeKind::Pointer && pointee(index) == complete(type))
            return index;
    }
    return std::nullopt;
}

std::optional<std::uint16_t> TypeView::recordNamed(std::string_view wanted, TypeKind want) const {
    if (!table_)
        return std::nullopt;
    std::optional<std::uint16_t> forward;
    for (std::size_t i = 0; i < table_->count(); ++i) {
        const auto index = static_cast<std::uint16_t>(cv::kFirstRecord + i);
        if (kind(index) != want)
            continue;
        const auto found = record(index);
        std::string name;
        std::uint16_t property = 0;
        if (want == TypeKind::Enumeration) {
            const auto enumeration = cv::DecodeEnum(*found);
            if (!enumeration)
                continue;
            name = enumeration->name;
            property = enumeration->property;
        } else {
            const auto structure = cv::DecodeRecord(*found);
            if (!structure)
                continue;
            name = structure->name;
            property = structure->property;
        }
        if (name != wanted)
            continue;
        // A definition returns at once; only the first forward reference is kept, returned when no
        // definition of the name exists.
        if (!(property & cv::kPropertyForwardReference))
            return index;
        if (!forward)
            forward = index;
    }
    return forward;
}

std::uint16_t TypeView::complete(std::uint16_t type) const {
    const auto found = record(type);
    // Only structures and unions are completed; other records and primitives come back unchanged.
    if (!found || (found->leaf != cv::LF_STRUCTURE && found->leaf != cv::LF_UNION))
        return type;
    const auto structure = cv::DecodeRecord(*found);
    if (!structure || !(structure->property & cv::kPropertyForwardReference))
        return type;
    const TypeKind want = found->leaf == cv::LF_UNION ? TypeKind::Union : TypeKind::Structure;
    return recordNamed(structure->name, want).value_or(type);
}

} // namespace scrib::dbg
