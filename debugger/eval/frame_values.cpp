/*
 * Turns the stopped debuggee's stack frames into display text: evaluated expressions, parameter
 * lists, locals, and "autos" gathered from the source lines around the current line. FrameValues
 * keeps the frame list, the registers and a memory reader, builds an EvalScope for a frame index
 * on each call, and passes Evaluate's result to its formatter. InspectFrames builds one
 * FrameValues for a stop, with memory read through a page cache, and hands it to a callback
 * together with the frames from inside the engine's inspect call.
 */
#include "debugger/eval/frame_values.h"

#include "base/format.h"
#include "debugger/debug/page_cache.h"
#include "debugger/debugger_messages.h"
#include "debugger/eval/collect.h"
#include "formats/codeview/cv_format.h"

namespace scrib::dbg {

namespace {

// Only a known function that does not come from COFF symbols counts as having source lines; a null
// function never does.
bool hasLines(const FunctionRecord* function) {
    return function && !function->fromCoff;
}

} // namespace

std::string OneLine(std::string text) {
    std::ranges::replace(text, '\n', ' ');
    return text;
}

FrameValues::FrameValues(DebugInfo& info, ReadMemory read, const std::vector<StackFrame>& frames,
                         const platform::debugapi::Context& context)
    : info_(info), read_(std::move(read)), frames_(frames), context_(context),
      formatter_(read_, [&info](std::uint32_t address) { return info.callTargetName(address); }) {}

// Returns the innermost frame with source lines, or 0 when no frame has any, so the top frame is
// used.
std::size_t FrameValues::currentFrame() const {
    for (std::size_t index = 0; index < frames_.size(); ++index) {
        if (hasLines(frames_[index].function))
            return index;
    }
    return 0;
}

// An index past the last frame leaves the function null and both pointers zero, while the
// registers and the reader are still set.
EvalScope FrameValues::scope(std::size_t frame) const {
    EvalScope scope;
    scope.info = &info_;
    scope.read = read_;
    scope.context = context_;
    if (frame < frames_.size()) {
        scope.function = frames_[frame].function;
        scope.framePointer = frames_[frame].frame;
        // A caller's stack pointer is where its callee's return address was.
        scope.stackPointer = frame == 0 ? context_.esp : frames_[frame - 1].frame + 8;
    }
    return scope;
}

std::string FrameValues::evaluate(std::size_t frame, std::string_view expression,
                                  const FormatOptions& options) const {
    const EvalResult result = Evaluate(scope(frame), expression);
    if (!result)
        return result.error;
    return formatter_.line(std::string(expression), *result.value, options);
}

// On failure this shows the fixed failure message naming the expression rather than Evaluate's own
// error text; a successful line is flattened onto one line.
std::string FrameValues::listLine(std::size_t frame, std::string_view expression) const {
    const EvalResult result = Evaluate(scope(frame), expression);
    return result ? OneLine(formatter_.line(std::string(expression), *result.value))
                  : MessageFormat(Msg::EvalFailedLine, std::string(expression));
}

// Returns nothing on failure, so a caller can tell a failed evaluation from an empty text.
std::optional<std::string> FrameValues::valueText(std::size_t frame,
                                                  std::string_view expression) const {
    const EvalResult result = Evaluate(scope(frame), expression);
    if (!result)
        return std::nullopt;
    return OneLine(formatter_.text(*result.value));
}

// Parameters are the frame-based locals at positive offsets from EBP. The first unreadable word
// stops the list, and the lines already made are kept.
std::vector<std::string> FrameValues::arguments(std::size_t frame) const {
    std::vector<std::string> lines;
    if (frame >= frames_.size() || !hasLines(frames_[frame].function))
        return lines;
    const StackFrame& at = frames_[frame];
    const TypeView types(info_.typesOfModule(at.function->module));
    for (const LocalEntry& local : at.function->locals) {
        if (local.place != LocalPlace::Frame || local.offset <= 0)
            continue;
        const std::uint32_t address = at.frame + static_cast<std::uint32_t>(local.offset);
        std::uint32_t word = 0;
        if (!read_(address, &word, 4))
            break;
        // Types that are records in the type table rather than CodeView base types show as the raw
        // 32-bit word in hex, except enumerations; base types and enumerations go through the
        // formatter.
        const std::string value =
            local.type >= formats::cv::kFirstRecord &&
                    types.kind(local.type) != TypeKind::Enumeration
                ? Format("0x%x", word)
                : formatter_.text(Value{types, local.type, address, {}, false, std::nullopt});
        lines.push_back(
            Format("    %10s %s %s", types.name(local.type), local.name, OneLine(value)));
    }
    // A function with no listed parameters shows a single "(void)" line.
    if (lines.empty())
        lines.push_back(Format("    %10s", "(void)"));
    return lines;
}

std::vector<std::string>
FrameValues::autos(std::size_t frame, const std::function<std::string(LineNumber)>& sourceLine,
                   const std::vector<CapturedReturn>& returns) const {
    // kMaxLength caps a formatted value. A value is split only if it is longer than kSplitLength
    // and holds line breaks.
    constexpr std::size_t kMaxLength = 2047, kSplitLength = 40;
    std::vector<std::string> lines;
    if (frame >= frames_.size() || !hasLines(frames_[frame].function) || !frames_[frame].place)
        return lines;
    // The line before the current one and the two after it, in the function's line order.
    const LineSlice& slice = info_.lineSlice(*frames_[frame].function);
    const auto current = std::ranges::find(slice.lines, frames_[frame].place.line);
    if (current == slice.lines.end())
        return lines;
    const auto index = static_cast<std::size_t>(current - slice.lines.begin());
    std::vector<LineNumber> around;
    if (index > 0)
        around.push_back(slice.lines[index - 1]);
    else if (slice.lines[0] > 1)
        around.push_back(static_cast<LineNumber>(slice.lines[0] - 1));
    for (std::size_t next = index; next < std::min(index + 3, slice.lines.size()); ++next)
        around.push_back(slice.lines[next]);
    std::string source;
    for (const LineNumber line : around)
        source += (source.empty() ? "" : " ") + sourceLine(line);

    for (const std::string& expression : CollectExpressions(source)) {
        const EvalResult result = Evaluate(scope(frame), expression);
        // Anything that fails to evaluate is skipped silently.
        if (!result || result.value->function)
            continue; // names without a value here: functions, types, macros
        const std::string text = formatter_.line(expression, *result.value, {true, kMaxLength});
        if (text.size() <= kSplitLength || text.find('\n') == std::string::npos) {
            lines.push_back(text);
            continue;
        }
        // A long value is broken at its line ends, the rest indented.
        std::size_t start = 0;
        // The first piece is not indented, the middle pieces get five spaces and the last piece
        // gets six.
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back((start ? "     " : "") + text.substr(start, end - start));
        lines.push_back("      " + text.substr(start));
    }
    // Captured returns with no known target name are dropped. "_foo@8" is shown as "foo", and EAX
    // is printed both signed and in hex.
    for (const CapturedReturn& captured : returns) {
        std::string name = info_.callTargetName(captured.function);
        if (name.empty())
            continue;
        if (name.starts_with('_'))
            name.erase(0, 1);
        name = name.substr(0, name.find('@'));
        lines.push_back(
            Format("%s() returns %d (0x%x)", name, static_cast<int>(captured.eax), captured.eax));
    }
    return lines;
}

std::vector<std::string> FrameValues::locals(std::size_t frame) const {
    std::vector<std::string> lines;
    if (frame >= frames_.size() || !hasLines(frames_[frame].function))
        return lines;
    const FunctionRecord& function = *frames_[frame].function;
    // Before the prologue the frame pointer is still the caller's.
    if (frame == 0 && frames_[0].address < function.debugStart)
        return lines;
    // Each local goes through listLine by its name, so a local that fails to evaluate still gets
    // its failure line.
    for (const LocalEntry& local : function.locals)
        lines.push_back(listLine(frame, local.name));
    return lines;
}

bool InspectFrames(
    DebugEngine& engine,
    const std::function<void(const FrameValues&, const std::vector<StackFrame>&)>& use) {
    const std::vector<StackFrame> frames = engine.stackFrames();
    // With no frames, inspect is never called.
    if (frames.empty())
        return false;
    // One look at the stop: its memory is read a page at a time, once.
    PageCache memory([&engine](std::uint32_t at, void* buffer, std::size_t size) {
        return engine.readMemory(at, buffer, size);
    });
    // The result is inspect's. The cache and frames are captured by reference, so the FrameValues
    // passed to use must not outlive this call.
    return engine.inspect([&](DebugInfo& info, const platform::debugapi::Context& context) {
        const FrameValues values(
            info,
            [&memory](std::uint32_t at, void* buffer, std::size_t size) {
                return memory.read(at, buffer, size);
            },
            frames, context);
        use(values, frames);
    });
}

} // namespace scrib::dbg
