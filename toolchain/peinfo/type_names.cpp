#include "toolchain/peinfo/type_names.h"

#include "formats/codeview/cv_format.h"

#include <cstdio>

namespace toolchain::peinfo {

namespace cv = formats::cv;

namespace {

constexpr int kMaxDepth = 16;

std::string primitiveName(std::uint16_t index) {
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
    char text[32];
    if (!name) {
        std::snprintf(text, sizeof text, "<primitive 0x%X>", index);
        return text;
    }
    return mode ? std::string(name) + " *" : std::string(name);
}

std::string nameOf(const cv::TypeTable& types, std::uint16_t index, int depth) {
    if (index < cv::kFirstRecord)
        return primitiveName(index);
    char unknown[32];
    std::snprintf(unknown, sizeof unknown, "<type 0x%X>", index);
    const std::optional<cv::TypeRecord> record = types.record(index);
    if (!record || depth > kMaxDepth)
        return unknown;
    switch (record->leaf) {
    case cv::LF_POINTER:
        if (const auto pointer = cv::DecodePointer(*record))
            return nameOf(types, pointer->target, depth + 1) + " *";
        break;
    case cv::LF_ARRAY:
        if (auto array = cv::DecodeArray(*record)) {
            // int grid[3][4] is an array of 3 arrays of 4: the dimensions read outward in.
            std::string dimensions;
            std::uint16_t element = index;
            for (int level = 0; array && level < kMaxDepth; ++level) {
                const std::uint64_t size = TypeSize(types, array->element);
                dimensions +=
                    "[" +
                    (size && array->size > 0 ? std::to_string(array->size / size) : std::string()) +
                    "]";
                element = array->element;
                const auto inner = types.record(element);
                array = inner ? cv::DecodeArray(*inner) : std::nullopt;
            }
            return nameOf(types, element, depth + 1) + dimensions;
        }
        break;
    case cv::LF_STRUCTURE:
    case cv::LF_UNION:
        if (const auto type = cv::DecodeRecord(*record))
            return (record->leaf == cv::LF_UNION ? "union " : "struct ") + type->name;
        break;
    case cv::LF_ENUM:
        if (const auto type = cv::DecodeEnum(*record))
            return "enum " + type->name;
        break;
    case cv::LF_BITFIELD:
        if (const auto field = cv::DecodeBitfield(*record))
            return nameOf(types, field->type, depth + 1) + " : " + std::to_string(field->length);
        break;
    case cv::LF_PROCEDURE:
        if (const auto procedure = cv::DecodeProcedureType(*record)) {
            std::string text = nameOf(types, procedure->returnType, depth + 1);
            text += procedure->callingConvention == cv::kCallNearStdcall ? " __stdcall(" : " (";
            const auto list = types.record(procedure->argumentList);
            const auto arguments = list ? cv::DecodeArgumentList(*list) : std::nullopt;
            if (arguments) {
                for (std::size_t i = 0; i < arguments->size(); ++i) {
                    if (i)
                        text += ", ";
                    text += (*arguments)[i] == cv::T_NOTYPE
                                ? std::string("...")
                                : nameOf(types, (*arguments)[i], depth + 1);
                }
            }
            return text + ")";
        }
        break;
    default:
        break;
    }
    return unknown;
}

} // namespace

std::uint64_t TypeSize(const cv::TypeTable& types, std::uint16_t index) {
    if (index < cv::kFirstRecord) {
        if (index & cv::kPointerModeMask)
            return 4;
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

std::string TypeName(const cv::TypeTable& types, std::uint16_t index) {
    return nameOf(types, index, 0);
}

} // namespace toolchain::peinfo
