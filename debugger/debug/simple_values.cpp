/*
 * Finds a named variable at a stop and turns the raw value of a simple type into text.
 * LocateVariable searches the frame function's locals, then symbols and statics, and returns
 * either an address or a register's contents. SimpleTypeSize says how many bytes to read from that
 * address, and SimpleValueText formats them. Both strip const and volatile records first, and both
 * treat any pointer as 4 bytes shown in hex.
 */
#include "debugger/debug/simple_values.h"

#include "debugger/debug/step_decoder.h"
#include "formats/codeview/cv_format.h"
#include "debugger/debugger_messages.h"

namespace scrib::dbg {

namespace cv = formats::cv;

namespace {

// A const or volatile type stands for its underlying type; a record of another
// kind is kept.
std::uint16_t unqualified(const DebugInfo& info, std::uint16_t type) {
    // At most eight modifier records are followed. The modified type's index is the little-endian
    // word in body bytes 2 and 3. Basic type indices, below kFirstRecord, are never looked up.
    for (int depth = 0; depth < 8 && type >= cv::kFirstRecord; ++depth) {
        const auto record = info.typeRecord(type);
        if (!record || record->leaf != cv::LF_MODIFIER || record->body.size() < 4)
            break;
        type = static_cast<std::uint16_t>(record->body[2] | record->body[3] << 8);
    }
    return type;
}

bool isPointer(const DebugInfo& info, std::uint16_t type) {
    // Basic type indices carry a pointer mode in the bits of kPointerModeMask, and any nonzero
    // mode counts as a pointer.
    if (type < cv::kFirstRecord)
        return (type & cv::kPointerModeMask) != 0;
    const auto record = info.typeRecord(type);
    return record && record->leaf == cv::LF_POINTER;
}

std::string characterText(std::uint8_t c) {
    switch (c) {
    case '\n': return "'\\n'";
    case '\t': return "'\\t'";
    case '\r': return "'\\r'";
    case '\0': return "'\\0'";
    case '\\': return "'\\\\'";
    case '\'': return "'\\''";
    default:
        // Printable ASCII is quoted as it is. Other bytes become an octal escape, so 200 gives
        // '\310'.
        return c >= 32 && c < 127 ? std::string("'") + static_cast<char>(c) + "'"
                                  : Format("'\\%o'", c);
    }
}

} // namespace

std::uint32_t SimpleTypeSize(const DebugInfo& info, std::uint16_t type) {
    type = unqualified(info, type);
    if (isPointer(info, type))
        return 4;
    switch (type) {
    case cv::T_CHAR: case cv::T_UCHAR: case cv::T_RCHAR: case cv::T_BOOL08:
        return 1;
    case cv::T_SHORT: case cv::T_USHORT: case cv::T_INT2: case cv::T_UINT2: case cv::T_WCHAR:
        return 2;
    case cv::T_LONG: case cv::T_ULONG: case cv::T_INT4: case cv::T_UINT4:
        return 4;
    default:
        return 0;
    }
}

std::string SimpleValueText(const DebugInfo& info, std::uint16_t type, std::uint32_t raw) {
    type = unqualified(info, type);
    if (isPointer(info, type))
        return Format("0x%x", raw);
    switch (type) {
    case cv::T_CHAR: case cv::T_RCHAR:
        // Plain and signed chars show the sign-extended low byte, then the character: raw 0x41
        // gives 65 'A', and raw 0xFF gives -1 '\377'.
        return Format("%d ", static_cast<int>(static_cast<std::int8_t>(raw))) +
               characterText(static_cast<std::uint8_t>(raw));
    case cv::T_UCHAR:
        return Format("%u ", raw & 0xFF) + characterText(static_cast<std::uint8_t>(raw));
    case cv::T_BOOL08:
        return Format("%u", raw & 0xFF);
    case cv::T_SHORT: case cv::T_INT2:
        return Format("%d", static_cast<int>(static_cast<std::int16_t>(raw)));
    case cv::T_USHORT: case cv::T_UINT2: case cv::T_WCHAR:
        return Format("%u", raw & 0xFFFF);
    case cv::T_LONG: case cv::T_INT4:
        return Format("%d", static_cast<int>(raw));
    case cv::T_ULONG: case cv::T_UINT4:
        return Format("%u", raw);
    default:
        return {};
    }
}

std::optional<VariableLocation> LocateVariable(DebugInfo& info, const StackFrame& frame,
                                               std::uint32_t esp,
                                               const platform::debugapi::Context& context,
                                               std::string_view name) {
    // Locals are searched only for a function whose record is not from COFF, and the first local
    // with the name wins. Frame locals are counted from the frame's EBP, stack locals from esp.
    if (frame.function && !frame.function->fromCoff) {
        for (const LocalEntry& local : frame.function->locals) {
            if (local.name != name)
                continue;
            switch (local.place) {
            case LocalPlace::Frame:
                return VariableLocation{local.type,
                                        frame.frame + static_cast<std::uint32_t>(local.offset), 0};
            case LocalPlace::Stack:
                return VariableLocation{local.type, esp + static_cast<std::uint32_t>(local.offset),
                                        0};
            case LocalPlace::Register:
                return VariableLocation{
                    local.type, std::nullopt,
                    RegisterByNumber(context, static_cast<unsigned>(local.offset - cv::CV_REG_EAX))};
            }
        }
    }
    const std::string key(name);
    const SymbolEntry* symbol = info.findSymbol(key);
    if (!symbol)
        symbol = info.findStaticAnywhere(key);
    // Functions and constant symbols give no location.
    if (!symbol || symbol->function || symbol->kind == kSymbolConstant)
        return std::nullopt;
    return VariableLocation{symbol->type, symbol->address, 0};
}

} // namespace scrib::dbg
