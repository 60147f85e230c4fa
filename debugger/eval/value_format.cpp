/*
 * Turns a typed debuggee value into display text: format() completes the type and dispatches by
 * kind to printers for primitives, pointers, arrays, records, enumerations and bit fields, which
 * call back into format() for what they contain. Every byte comes through read_ or a held value's
 * eight bytes, and functionName_ names code addresses, an empty name falling back to hex. A depth
 * count, records collapsing to "{ ... } 0x..." below the top level, and fixed string and array
 * limits keep the text finite even for cyclic lists or damaged tables.
 */
#include "debugger/eval/value_format.h"

#include "base/format.h"
#include "debugger/debugger_messages.h"
#include "formats/codeview/cv_format.h"

#include <charconv>
#include <cmath>

namespace scrib::dbg {

namespace cv = formats::cv;

namespace {

constexpr std::size_t kStringLimit = 50;
constexpr std::uint32_t kArrayLimit = 20;
constexpr int kMaxDepth = 8; // nested records and pointers shown inside one value

// Tab, newline, return, backslash and the quote get backslash escapes; other control codes become
// two-digit octal (7 gives \07), codes from 127 up three-digit octal (200 gives \310).
std::string escaped(std::uint8_t c, char quote) {
    switch (c) {
    case '\t':
        return "\\t";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\\':
        return "\\\\";
    default:
        break;
    }
    if (c == static_cast<std::uint8_t>(quote))
        return std::string("\\") + quote;
    if (c < 32)
        return Format("\\%02o", c);
    if (c >= 127)
        return Format("\\%03o", c);
    return std::string(1, static_cast<char>(c));
}

// Trailing zeros go, but one digit stays after the point.
std::string trimmedFixed(std::string text) {
    const std::size_t point = text.find('.');
    if (point == std::string::npos)
        return text + ".0";
    // "1.500000000000000" ends at the 5 and becomes "1.5"; for "2.000000000000000" end stops at
    // the point and moves one past it, giving "2.0".
    std::size_t end = text.find_last_not_of('0');
    if (end == point)
        ++end;
    text.erase(end + 1);
    return text;
}

std::int64_t signExtended(std::uint64_t raw, std::uint32_t size) {
    // Size is in bytes; primitive() passes only 1 to 8, and 8 returns the bits unchanged.
    const unsigned bits = 8 * size;
    if (bits >= 64)
        return static_cast<std::int64_t>(raw);
    const std::uint64_t sign = std::uint64_t{1} << (bits - 1);
    raw &= (sign << 1) - 1;
    return static_cast<std::int64_t>((raw ^ sign) - sign);
}

// An in-memory member sits at the record's address plus its offset; for a held base the bytes from
// the offset on move to the front, and an offset outside 0..7 leaves the member all zeros.
Value member(const Value& base, std::uint16_t type, std::int64_t offset) {
    Value value{base.types, type, std::nullopt, {}, false, std::nullopt};
    if (base.address) {
        value.address = *base.address + static_cast<std::uint32_t>(offset);
    } else if (offset >= 0 && offset < 8) {
        std::copy(base.held.begin() + offset, base.held.end(), value.held.begin());
    }
    return value;
}

} // namespace

std::string FloatText(double value) {
    char buffer[64];
    if (value == 0)
        return "0.0";
    if (std::isnan(value) || std::isinf(value))
        return std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
    const double magnitude = std::fabs(value);
    // Magnitudes outside 1e-15..1e15 use six significant digits in general form, so 1e20 prints as
    // 1e+20; the rest use fifteen fixed decimals, then trimmedFixed.
    if (magnitude < 1e-15 || magnitude > 1e15) {
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
        return std::string(buffer, result.ptr);
    }
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 15);
    return trimmedFixed(std::string(buffer, result.ptr));
}

std::string CharacterText(std::uint8_t c) {
    return "'" + escaped(c, '\'') + "'";
}

ValueFormatter::ValueFormatter(ReadMemory read,
                               std::function<std::string(std::uint32_t)> functionName)
    : read_(std::move(read)), functionName_(std::move(functionName)) {}

std::string ValueFormatter::text(const Value& value, const FormatOptions& options) const {
    std::string result = format(value, options.expand, 0);
    if (result.size() > options.maxLength)
        result.resize(options.maxLength);
    return result;
}

std::string ValueFormatter::line(const std::string& expression, const Value& value,
                                 const FormatOptions& options) const {
    // Bit fields show as the integers they hold.
    if (value.type < cv::kFirstRecord || value.function ||
        value.types.kind(value.type) == TypeKind::Bitfield)
        return expression + " = " + text(value, options);
    const std::string head = value.types.name(value.type) + " " + expression + " = ";
    FormatOptions rest = options;
    // The head is charged against the limit: a head of 11 characters under a limit of 80 leaves 69
    // for the value, and a head at or past the limit leaves 0.
    rest.maxLength = options.maxLength > head.size() ? options.maxLength - head.size() : 0;
    return head + text(value, rest);
}

bool ValueFormatter::bytes(const Value& value, void* buffer, std::size_t size) const {
    if (value.address)
        return read_(*value.address, buffer, size);
    // A held value's copy is clipped to its eight bytes, but asking for more still reports
    // failure.
    std::memcpy(buffer, value.held.data(), std::min(size, value.held.size()));
    return size <= value.held.size();
}

std::string ValueFormatter::format(const Value& value, bool expand, int depth) const {
    // Arrays add a level per element without the record cap, so the ceiling is twice kMaxDepth.
    if (depth > 2 * kMaxDepth) // arrays of arrays, or a damaged table's loop
        return "...";
    if (value.function) {
        const std::string name = functionName_(*value.function);
        return name.empty() ? Format("function at 0x%x", *value.function)
                            : Format("function %s at 0x%x", name, *value.function);
    }
    const TypeView& types = value.types;
    Value complete = value;
    complete.type = types.complete(value.type);
    switch (types.kind(complete.type)) {
    case TypeKind::Pointer:
        return pointer(complete, expand, depth);
    case TypeKind::Array:
        return array(complete, depth);
    case TypeKind::Structure:
    case TypeKind::Union:
        if (!expand || depth >= kMaxDepth)
            return Format("{ ... } 0x%x", complete.address.value_or(0));
        return structure(complete, depth);
    case TypeKind::Enumeration:
        return enumeration(complete);
    case TypeKind::Bitfield:
        return bitfield(complete);
    case TypeKind::Function: {
        const std::uint32_t address = complete.address.value_or(0);
        const std::string name = functionName_(address);
        return name.empty() ? Format("0x%x", address) : name + "()";
    }
    case TypeKind::Void:
    case TypeKind::Unknown:
        return complete.type < cv::kFirstRecord ? std::string() : types.name(complete.type);
    default:
        return primitive(complete);
    }
}

std::string ValueFormatter::primitive(const Value& value) const {
    const std::uint32_t size = value.types.size(value.type);
    std::uint64_t raw = 0;
    // An unreadable value and a size outside 1..8, such as a 10-byte long double, both give the
    // bad-address message.
    if (size == 0 || size > 8 || !bytes(value, &raw, size))
        return MessageFormat(Msg::EvalBadAddress, value.address.value_or(0));
    switch (value.types.kind(value.type)) {
    case TypeKind::Character: {
        const auto c = static_cast<std::uint8_t>(raw);
        // A character shows its number and quoted form, e.g. 65 'A'; only unsigned char prints its
        // number unsigned.
        return value.type == cv::T_UCHAR
                   ? Format("%u ", static_cast<unsigned>(c)) + CharacterText(c)
                   : Format("%d ", static_cast<int>(static_cast<std::int8_t>(c))) +
                         CharacterText(c);
    }
    case TypeKind::Signed:
        return Format("%lld", static_cast<long long>(signExtended(raw, size)));
    case TypeKind::Float: {
        if (size == 4) {
            float single = 0;
            std::memcpy(&single, &raw, 4);
            return FloatText(single);
        }
        if (size == 8) {
            double wide = 0;
            std::memcpy(&wide, &raw, 8);
            return FloatText(wide);
        }
        return value.types.name(value.type);
    }
    default:
        return Format("%llu", static_cast<unsigned long long>(raw));
    }
}

std::string ValueFormatter::pointer(const Value& value, bool expand, int depth) const {
    std::uint32_t target = 0;
    // Pointers are read as four bytes whatever size their type has, and a missing pointee is
    // treated as void.
    if (!bytes(value, &target, 4))
        return MessageFormat(Msg::EvalBadAddress, value.address.value_or(0));
    const std::uint16_t pointee = value.types.pointee(value.type).value_or(cv::T_VOID);
    const TypeKind kind = value.types.kind(pointee);
    if (kind == TypeKind::Void)
        return target == 0 ? "void * NULL" : Format("void * 0x%x", target);
    if (target == 0)
        return "NULL";
    if (kind == TypeKind::Character)
        return Format("0x%x ", target) + string(target, SIZE_MAX);
    const Value pointed{value.types, pointee, target, {}, false, std::nullopt};
    if (kind == TypeKind::Structure || kind == TypeKind::Union) {
        // The record a pointer leads to is shown when it is the value asked
        // for; inside another value it stays "{ ... } 0x..." (lists, trees).
        std::uint8_t probe = 0;
        // Probing one byte first gives the uninitialized-pointer message for an unreadable target
        // instead of fields of bad-address text.
        if (!read_(target, &probe, 1))
            return MessageFormat(Msg::EvalUninitializedPointerAt, target);
        // expand survives only at depth 0: a pointer asked for directly shows the fields, one
        // inside a record or array shows "{ ... } 0x...".
        return format(pointed, expand && depth == 0, depth + 1);
    }
    if (kind == TypeKind::Function) {
        const std::string name = functionName_(target);
        return name.empty() ? Format("0x%x", target) : name + "()";
    }
    if (depth >= kMaxDepth)
        return Format("0x%x", target);
    // Other targets print address then value, e.g. 0x402000 = 5, shown unexpanded one level
    // deeper.
    return Format("0x%x = ", target) + format(pointed, false, depth + 1);
}

std::string ValueFormatter::array(const Value& value, int depth) const {
    const auto element = value.types.element(value.type);
    if (!element)
        return value.types.name(value.type);
    const auto [type, count] = *element;
    const std::uint32_t size = value.types.size(type);
    if (IsCharacterType(type) && value.address) {
        std::size_t read = 0;
        // The string is bounded by the element count, and the prefix counts characters before a
        // NUL: char name[8] holding "abc" shows [0..3] = "abc".
        const std::string text = string(*value.address, count, &read);
        return Format("[0..%d] = ", static_cast<int>(read)) + text;
    }
    if (!value.address)
        return value.types.name(value.type);
    std::string text;
    for (std::uint32_t i = 0; i < std::min(count, kArrayLimit); ++i) {
        if (i > 0)
            text += ' ';
        // Element i lies at address + i * size and is formatted expanded one level deeper.
        text += format(Value{value.types, type, *value.address + i * size, {}, false, std::nullopt},
                       true, depth + 1);
    }
    if (count > kArrayLimit)
        text += " ...";
    return text;
}

std::string ValueFormatter::structure(const Value& value, int depth) const {
    const auto record = value.types.record(value.type);
    const auto decoded = record ? cv::DecodeRecord(*record) : std::nullopt;
    const auto fields = decoded ? value.types.record(decoded->fieldList) : std::nullopt;
    std::vector<cv::FieldMember> members;
    std::vector<cv::Enumerator> enumerators;
    if (!fields)
        return Format("{ ... } 0x%x", value.address.value_or(0));
    cv::DecodeFieldList(*fields, members, enumerators);
    std::string text = "{ ";
    for (const cv::FieldMember& field : members)
        text += field.name + ": " +
                format(member(value, field.type, field.offset), true, depth + 1) + "\n";
    return text + " }";
}

std::string ValueFormatter::enumeration(const Value& value) const {
    const auto record = value.types.record(value.type);
    const auto decoded = record ? cv::DecodeEnum(*record) : std::nullopt;
    std::int32_t raw = 0;
    if (!bytes(value, &raw, 4))
        return MessageFormat(Msg::EvalBadAddress, value.address.value_or(0));
    if (decoded) {
        std::vector<cv::FieldMember> members;
        std::vector<cv::Enumerator> enumerators;
        if (const auto fields = value.types.record(decoded->fieldList))
            cv::DecodeFieldList(*fields, members, enumerators);
        // The four bytes are compared as a signed 32-bit integer; the first equal enumerator in
        // field-list order names the value.
        for (const cv::Enumerator& enumerator : enumerators) {
            if (enumerator.value == raw)
                return enumerator.name;
        }
    }
    return Format("%d", raw); // a value no enumerator names
}

std::string ValueFormatter::bitfield(const Value& value) const {
    const auto scalar = ReadScalar(value, read_);
    if (!scalar)
        return MessageFormat(Msg::EvalBadAddress, value.address.value_or(0));
    const auto bits = cv::DecodeBitfield(*value.types.record(value.type));
    if (value.types.kind(bits->type) == TypeKind::Enumeration)
        return enumeration(Value::heldValue(value.types, bits->type, &scalar->bits, 8));
    return scalar->kind == Scalar::Kind::Signed
               ? Format("%lld", static_cast<long long>(scalar->integer()))
               : Format("%llu", static_cast<unsigned long long>(scalar->bits));
}

std::string ValueFormatter::string(std::uint32_t address, std::size_t available,
                                   std::size_t* count) const {
    std::string text = "\"";
    std::size_t read = 0;
    std::uint8_t c = 0;
    // Bytes are read one at a time and stop at a NUL, an unreadable byte, the caller's available
    // count or 50 characters.
    for (; read < std::min(available, kStringLimit); ++read) {
        if (!read_(address + static_cast<std::uint32_t>(read), &c, 1) || c == 0)
            break;
        text += escaped(c, '"');
    }
    text += '"';
    if (count)
        *count = read;
    // Cut at the limit: "..." when more characters follow.
    if (read == kStringLimit && read < available &&
        read_(address + static_cast<std::uint32_t>(read), &c, 1) && c != 0)
        text += "...";
    return text;
}

} // namespace scrib::dbg
