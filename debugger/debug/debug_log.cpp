/*
 * Stores log lines in a mutex-guarded deque, splitting each appended text at newlines and dropping
 * the oldest lines in one batch when the count passes the limit; ExceptionName turns an exception
 * code into message text by a linear search of a fixed table.
 */
#include "debugger/debug/debug_log.h"

#include "debugger/debugger_messages.h"
#include "platform/debugapi/debug_types.h"

namespace scrib::dbg {

void DebugLog::append(std::string_view text) {
    std::lock_guard lock(mutex_);
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        // When no newline remains, end is npos and substr takes the rest; a trailing newline
        // therefore adds one empty line, and an empty text adds a single empty line: "a\nb\n"
        // gives "a", "b", "".
        lines_.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    // Trimmed once per append, after all its lines: 250 lines plus a text of 250 more leaves 400,
    // not 300.
    if (lines_.size() > kMaxLines)
        lines_.erase(lines_.begin(), lines_.begin() + kDropped);
}

std::vector<std::string> DebugLog::lines() const {
    std::lock_guard lock(mutex_);
    // A copy taken under the lock, so callers read it without holding mutex_.
    return {lines_.begin(), lines_.end()};
}

void DebugLog::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

std::string ExceptionName(std::uint32_t code) {
    using namespace platform::debugapi;
    static constexpr struct {
        std::uint32_t code;
        decltype(Msg::ExceptionAccessViolation) name;
    } kNames[] = {
        {kExceptionAccessViolation, Msg::ExceptionAccessViolation},
        {kExceptionDatatypeMisalignment, Msg::ExceptionDatatypeMisalignment},
        {kExceptionArrayBoundsExceeded, Msg::ExceptionArrayBoundExceeded},
        {kExceptionFltDenormalOperand, Msg::ExceptionFpDenormalOperand},
        {kExceptionFltDivideByZero, Msg::ExceptionFpDivideByZero},
        {kExceptionFltInexactResult, Msg::ExceptionFpInexactResult},
        {kExceptionFltInvalidOperation, Msg::ExceptionFpInvalidOperation},
        {kExceptionFltOverflow, Msg::ExceptionFpOverflow},
        {kExceptionFltStackCheck, Msg::ExceptionFpStackCheck},
        {kExceptionFltUnderflow, Msg::ExceptionFpUnderflow},
        {kExceptionIntDivideByZero, Msg::ExceptionDivideByZero},
        {kExceptionIntOverflow, Msg::ExceptionIntegerOverflow},
        {kExceptionPrivilegedInstruction, Msg::ExceptionPrivilegedInstruction},
        {kExceptionInPageError, Msg::ExceptionInPageError},
        {kExceptionStackOverflow, Msg::ExceptionStackOverflow},
        {0x40010003, Msg::ExceptionTerminateThread},
        {0x40010004, Msg::ExceptionTerminateProcess},
        {0x40010005, Msg::ExceptionControlC},
        {0x40010008, Msg::ExceptionControlBreak},
        {0x6B5, Msg::ExceptionRpcUnknownInterface},
        {0x6BA, Msg::ExceptionRpcServerUnavailable},
        {kExceptionIllegalInstruction, Msg::ExceptionIllegalInstruction},
    };
    for (const auto& entry : kNames) {
        if (entry.code == code)
            return std::string(MessageText(entry.name));
    }
    // Codes not in the table are printed as int, so codes above 0x7FFFFFFF appear negative.
    return MessageFormat(Msg::ExceptionUnknown, static_cast<int>(code));
}

} // namespace scrib::dbg
