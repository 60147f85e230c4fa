/*
 * Turns CodeView type indices into C-like names and byte sizes for the reports. Indices below
 * kFirstRecord are primitives, named from their low byte plus a pointer-mode flag; higher ones are
 * looked up in the TypeTable. name() clears the text and the cut flag, then calls write(), which
 * recurses through writeRecord() for pointer targets, array elements, bitfield bases, return types
 * and argument types. The indices being expanded are kept on path_ so that loops stop. All output
 * goes through append(), which stops adding once the text is full and marks the name as cut.
 * Argument lists are cached in argumentLists_ across calls.
 */
#include "toolchain/peinfo/type_names.h"

#include "formats/codeview/cv_format.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

namespace toolchain::peinfo {

namespace cv = formats::cv;

namespace {

// Records nested deeper than this are named by their index.
constexpr std::size_t kMaxDepth = 16;

std::string primitiveName(std::uint16_t index) {
    // The low byte selects the primitive kind. The bits under kPointerModeMask say whether it is
    // reached through a pointer, which only adds " *".
    const std::uint16_t base = index & 0xFF;
    const std::uint16_t mode = index & cv::kPointerModeMask;
    const char* name = nullptr;
    switch (base) {
    case cv::T_NOTYPE:
        name = "<no type>";
        break;
    case cv::T_VOID:
        name = "void";
        break;
    case cv::T_CHAR:
        name = "signed char";
        break;
    case cv::T_UCHAR:
        name = "unsigned char";
        break;
    case cv::T_RCHAR:
        name = "char";
        break;
    case cv::T_WCHAR:
        name = "wchar";
        break;
    case cv::T_SHORT:
    case cv::T_INT2:
        name = "short";
        break;
    case cv::T_USHORT:
    case cv::T_UINT2:
        name = "unsigned short";
        break;
    case cv::T_LONG:
        name = "long";
        break;
    case cv::T_ULONG:
        name = "unsigned long";
        break;
    case cv::T_INT4:
        name = "int";
        break;
    case cv::T_UINT4:
        name = "unsigned int";
        break;
    case cv::T_QUAD:
    case cv::T_INT8:
        name = "long long";
        break;
    case cv::T_UQUAD:
    case cv::T_UINT8:
        name = "unsigned long long";
        break;
    case cv::T_REAL32:
        name = "float";
        break;
    case cv::T_REAL64:
        name = "double";
        break;
    case cv::T_REAL80:
        name = "long double";
        break;
    case cv::T_CPLX32:
        name = "float complex";
        break;
    case cv::T_CPLX64:
        name = "double complex";
        break;
    case cv::T_BOOL08:
        name = "_Bool";
        break;
    default:
        break;
    }
    // 32 bytes hold "<primitive 0x", at most four hex digits of a 16-bit index and ">", so
    // snprintf never truncates.
    char text[32];
    if (!name) {
        std::snprintf(text, sizeof text, "<primitive 0x%X>", index);
        return text;
    }
    // Any nonzero mode gives the same single " *", whatever the pointer kind.
    return mode ? std::string(name) + " *" : std::string(name);
}

std::string indexName(std::uint16_t index) {
    char text[32];
    std::snprintf(text, sizeof text, "<type 0x%X>", index);
    return text;
}

} // namespace

// Primitives are sized by the switch below. Records are sized only for pointers and enums (4
// bytes) and for arrays, structures and unions (their decoded size when it is positive). Any other
// leaf, an unknown primitive or an undecodable record gives 0, which callers read as unknown.
std::uint64_t TypeSize(const cv::TypeTable& types, std::uint16_t index) {
    if (index < cv::kFirstRecord) {
        // Every pointer mode counts as 4 bytes, before the base is looked at.
        if (index & cv::kPointerModeMask)
            return 4;
        // The mode bits are clear here, so the index is matched directly against the base
        // constants.
        switch (index) {
        case cv::T_CHAR:
        case cv::T_UCHAR:
        case cv::T_RCHAR:
        case cv::T_BOOL08:
            return 1;
        case cv::T_SHORT:
        case cv::T_USHORT:
        case cv::T_WCHAR:
        case cv::T_INT2:
        case cv::T_UINT2:
            return 2;
        case cv::T_LONG:
        case cv::T_ULONG:
        case cv::T_INT4:
        case cv::T_UINT4:
        case cv::T_REAL32:
            return 4;
        case cv::T_QUAD:
        case cv::T_UQUAD:
        case cv::T_INT8:
        case cv::T_UINT8:
        case cv::T_REAL64:
        case cv::T_CPLX32:
            return 8;
        case cv::T_REAL80:
            return 12;
        case cv::T_CPLX64:
            return 16;
        default:
            return 0;
        }
    }
    const std::optional<cv::TypeRecord> record = types.record(index);
    if (!record)
        return 0;
    switch (record->leaf) {
    case cv::LF_POINTER:
    case cv::LF_ENUM:
        return 4;
    case cv::LF_ARRAY: {
        const auto array = cv::DecodeArray(*record);
        // The array record's size is the whole array in bytes; a zero or negative size yields 0.
        return array && array->size > 0 ? static_cast<std::uint64_t>(array->size) : 0;
    }
    case cv::LF_STRUCTURE:
    case cv::LF_UNION: {
        const auto type = cv::DecodeRecord(*record);
        return type && type->size > 0 ? static_cast<std::uint64_t>(type->size) : 0;
    }
    default:
        return 0;
    }
}

TypeNames::TypeNames(const cv::TypeTable& types) : types_(types) {}

// Each call starts from an empty text, so one namer can name many indices in turn. A cut name is
// trimmed to kMaxTypeNameLength and ends with "...": a walk that reached 530 characters returns
// 512 characters plus "...", 515 in all.
std::string TypeNames::name(std::uint16_t index) {
    text_.clear();
    cut_ = false;
    write(index);
    if (cut_) {
        text_.resize(std::min(text_.size(), kMaxTypeNameLength));
        text_ += "...";
    }
    // Every write() pops what it pushed, so the path is empty between names.
    assert(path_.empty());
    return text_;
}

bool TypeNames::full() const {
    return text_.size() >= kMaxTypeNameLength;
}

// A piece is either added whole or dropped. The text can therefore overrun the limit by one piece,
// which name() trims.
void TypeNames::append(std::string_view piece) {
    if (full())
        cut_ = true;
    else
        text_ += piece;
}

void TypeNames::write(std::uint16_t index) {
    // Checking here as well stops the walk from descending into records once the limit is reached,
    // which bounds the time each name costs.
    if (full()) {
        cut_ = true;
        return;
    }
    if (index < cv::kFirstRecord) {
        append(primitiveName(index));
        return;
    }
    const std::optional<cv::TypeRecord> record = types_.record(index);
    // An index already on path_ is being expanded by an enclosing call, and expanding it again
    // would recurse without end. Such an index is named by its number, as are missing records and
    // walks deeper than kMaxDepth.
    const bool onPath = std::find(path_.begin(), path_.end(), index) != path_.end();
    if (!record || onPath || path_.size() > kMaxDepth) {
        append(indexName(index));
        return;
    }
    // The index is pushed only around writeRecord, so siblings such as two arguments of the same
    // type are both expanded; only real nesting counts as a loop.
    path_.push_back(index);
    if (!writeRecord(index, *record))
        append(indexName(index));
    path_.pop_back();
}

bool TypeNames::writeRecord(std::uint16_t index, const cv::TypeRecord& record) {
    switch (record.leaf) {
    case cv::LF_POINTER:
        if (const auto pointer = cv::DecodePointer(record)) {
            write(pointer->target);
            append(" *");
            return true;
        }
        return false;
    case cv::LF_ARRAY:
        if (auto array = cv::DecodeArray(record)) {
            // int grid[3][4] is an array of 3 arrays of 4: the dimensions read outward in.
            std::string dimensions;
            // arrays holds the indices already walked, so an element that leads back to one of
            // them ends the walk.
            std::vector<std::uint16_t> arrays = {index};
            std::uint16_t element = index;
            for (std::size_t level = 0; array && level < kMaxDepth; ++level) {
                // Each dimension's count is the array's byte size divided by its element's size.
                // For int[3][4] with a 4-byte int: 48 bytes over a 16-byte row gives [3], then 16
                // over 4 gives [4]. An unknown element size or array size leaves the brackets
                // empty.
                const std::uint64_t size = TypeSize(types_, array->element);
                dimensions +=
                    "[" +
                    (size && array->size > 0 ? std::to_string(array->size / size) : std::string()) +
                    "]";
                // element ends as the first index that is not an array, or as the repeated one.
                element = array->element;
                if (std::find(arrays.begin(), arrays.end(), element) != arrays.end())
                    break; // an array of itself
                arrays.push_back(element);
                const auto inner = types_.record(element);
                array = inner ? cv::DecodeArray(*inner) : std::nullopt;
            }
            // The element is named once, before all the dimensions, so the result reads
            // "int[3][4]" as in C.
            write(element);
            append(dimensions);
            return true;
        }
        return false;
    case cv::LF_STRUCTURE:
    case cv::LF_UNION:
        if (const auto type = cv::DecodeRecord(record)) {
            // Only the tag is written and members are never expanded, so a self-referring
            // structure cannot recurse here.
            append(record.leaf == cv::LF_UNION ? "union " : "struct ");
            append(type->name);
            return true;
        }
        return false;
    case cv::LF_ENUM:
        if (const auto type = cv::DecodeEnum(record)) {
            append("enum ");
            append(type->name);
            return true;
        }
        return false;
    case cv::LF_BITFIELD:
        if (const auto field = cv::DecodeBitfield(record)) {
            write(field->type);
            // For example, an unsigned int of 3 bits gives "unsigned int : 3".
            append(" : " + std::to_string(field->length));
            return true;
        }
        return false;
    case cv::LF_PROCEDURE:
        if (const auto procedure = cv::DecodeProcedureType(record)) {
            write(procedure->returnType);
            // Only the near stdcall convention is spelled out; every other convention prints a
            // plain " (". A procedure int(int, char *) gives "int (int, char *)".
            append(procedure->callingConvention == cv::kCallNearStdcall ? " __stdcall(" : " (");
            if (const std::vector<std::uint16_t>* arguments =
                    argumentList(procedure->argumentList)) {
                // The loop stops once the text is full, so a long argument list costs no more than
                // the limit allows.
                for (std::size_t i = 0; i < arguments->size() && !full(); ++i) {
                    if (i)
                        append(", ");
                    // A T_NOTYPE entry prints as "...", as for a variadic tail.
                    if ((*arguments)[i] == cv::T_NOTYPE)
                        append("...");
                    else
                        write((*arguments)[i]);
                }
            }
            append(")");
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Decodes the argument-list record once and caches the result, failures included, so a list shared
// by many procedures is decoded only once per namer. The returned pointer points into the map,
// whose nodes do not move when later entries are inserted.
const std::vector<std::uint16_t>* TypeNames::argumentList(std::uint16_t index) {
    auto found = argumentLists_.find(index);
    if (found == argumentLists_.end()) {
        const auto record = types_.record(index);
        found =
            argumentLists_.emplace(index, record ? cv::DecodeArgumentList(*record) : std::nullopt)
                .first;
    }
    return found->second ? &*found->second : nullptr;
}

} // namespace toolchain::peinfo
