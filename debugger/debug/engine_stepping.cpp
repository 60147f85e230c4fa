// The stepping rules: where a step stops, how a call is stepped over or into,
// and how a step into a DLL comes back.
#include "debugger/debug/engine.h"

#include "debugger/debugger_messages.h"

#include <algorithm>

namespace scrib::dbg {

using namespace platform::debugapi;

namespace {
constexpr std::uint32_t kPageSize = 0x1000;
}

void DebugEngine::makeCurrent(std::uint32_t address) {
    currentFunction_ = info_->functionAt(address);
    if (const int module = info_->moduleFromAddress(address))
        info_->setCurrentModule(module);
}

void DebugEngine::stopAt(StopReason reason, SourcePlace place, const std::string& exception) {
    singleStepping_ = stepInto_ = stepOver_ = followPending_ = false;
    dropTemporaryBreakpoints();
    currentLine_ = place.line;
    StopInfo stop;
    stop.reason = reason;
    stop.address = context_.eip;
    stop.place = place;
    stop.exception = exception;
    if (currentFunction_) {
        stop.function = currentFunction_->name;
        if (place)
            currentFunction_->currentLine = place.line;
    }
    if (ModuleEntry* module = info_->module(place.module); module && place.file >= 0 &&
                                                           place.file < static_cast<int>(module->files.size())) {
        module->currentFile = place.file;
        if (place)
            stop.file = module->files[static_cast<std::size_t>(place.file)].name;
    }
    lastStop_ = stop;
    state_ = RunState::Stopped;
    note([stop](EngineHost& host) { host.stopped(stop); });
}

void DebugEngine::findFunctionOnStack(StopReason reason, const std::string& exception) {
    const std::vector<StackFrame> frames = WalkStack(
        *info_, context_, stackTop_, [this](std::uint32_t at) { return readWord(at); },
        [this](std::uint32_t at, std::size_t size) { return readCode(at, size); });
    for (const StackFrame& frame : frames) {
        if (frame.function && !frame.function->fromCoff && frame.place &&
            !info_->definedInHeader(*frame.function)) {
            currentFunction_ = frame.function;
            info_->setCurrentModule(frame.place.module);
            stopAt(reason, frame.place, exception);
            return;
        }
    }
    // Library code without frame pointers hides the chain: the first word up
    // the stack that returns into a function with lines is the caller.
    constexpr std::uint32_t kScanLimit = 64 * 1024;
    const std::uint32_t scanEnd =
        std::min(stackTop_, context_.esp + kScanLimit) & ~std::uint32_t{3};
    std::vector<std::uint32_t> words(scanEnd > context_.esp ? (scanEnd - context_.esp) / 4 : 0);
    if (!words.empty() && !readMemory(context_.esp, words.data(), words.size() * 4))
        words.clear();
    for (const std::uint32_t word : words) {
        const ImageTables* program = info_->executable();
        if (!program || word < program->geometry.codeStart || word >= program->geometry.codeEnd)
            continue;
        FunctionRecord* function = info_->functionAt(word);
        if (!function || function->fromCoff || info_->definedInHeader(*function) ||
            !FollowsCall(word, [this](std::uint32_t a, std::size_t n) { return readCode(a, n); }))
            continue;
        const SourcePlace place = info_->lineFromAddress(word - 1);
        if (!place)
            continue;
        currentFunction_ = function;
        info_->setCurrentModule(place.module);
        stopAt(reason, place, exception);
        return;
    }
    makeCurrent(context_.eip);
    stopAt(reason, {}, exception);
}

void DebugEngine::placeMainBreakpoint(const EntryPoint& entry) {
    FunctionRecord* main = info_->functionAt(entry.mainAddress);
    if (!main)
        return;
    const LineSlice& slice = info_->lineSlice(*main);
    if (slice.empty())
        return;
    // The first line of main's body: its parameters and locals are addressable there.
    std::size_t index = 0;
    while (index + 1 < slice.addresses.size() && slice.addresses[index] < main->debugStart)
        ++index;
    temporaryAt(slice.addresses[index], kBreakTemporary, slice.lines[index]);
}

// After a single step or a return, at `address`: stop at a line of the
// current function, stop in another function, or go on.
DebugEngine::Step DebugEngine::steppingRule(std::uint32_t address) {
    FunctionRecord* function = currentFunction_;
    if (function && !function->fromCoff) {
        const LineSlice& slice = info_->lineSlice(*function);
        // Several pairs at one address: the last one's line.
        for (std::size_t i = slice.addresses.size(); i-- > 0;) {
            if (slice.addresses[i] == address) {
                stopAt(StopReason::Step, {function->module, slice.file, slice.lines[i]});
                return Step::Stop;
            }
        }
    }
    if (!function || !function->contains(address)) {
        const ImageTables* program = info_->executable();
        const bool inProgram = program && address >= program->geometry.codeStart &&
                               address < program->geometry.codeEnd;
        if (!inProgram && !info_->lineFromAddress(address) && protectCode()) {
            // Back into a DLL (the end of a call-back): it runs free until the
            // program's code is fetched again.
            return Step::Run;
        }
        makeCurrent(address);
        SourcePlace place = info_->lineFromAddress(address);
        if (!currentFunction_ || currentFunction_->fromCoff)
            place = {};
        stopAt(StopReason::Step, place);
        return Step::Stop;
    }
    return callRule();
}

// At EIP inside the current function: single-step an ordinary instruction; run
// over a call (to its return) or into it (to its first line), or into a DLL.
DebugEngine::Step DebugEngine::callRule() {
    const std::vector<std::uint8_t> code = readCode(context_.eip, kDecodeBytes);
    const StepInstruction instruction =
        DecodeStepInstruction(code, context_.eip, context_, [this](std::uint32_t at) {
            return readWord(at);
        });
    if (instruction.kind == StepKind::Other)
        return Step::Again;
    const std::uint32_t next = context_.eip + static_cast<std::uint32_t>(instruction.length);
    const auto runTo = [&](std::uint32_t address, std::uint32_t flags, LineNumber line,
                           std::uint32_t frame) {
        if (!temporaryAt(address, flags, line, frame))
            return Step::Stop;
        singleStepping_ = true;
        return Step::Run;
    };
    // Past the call: its return, in this frame (ESP is back above the call's).
    const auto overIt = [&] {
        return runTo(next, kBreakTemporary | kBreakReturn, currentLine_, context_.esp);
    };
    const bool call = instruction.kind == StepKind::DirectCall ||
                      instruction.kind == StepKind::IndirectCall ||
                      instruction.kind == StepKind::FarCall;
    if (!call || stepOver_ || !instruction.target)
        return overIt();

    std::uint32_t target = *instruction.target;
    if (const ImportEntry* import = info_->importByThunk(target); import && import->target)
        target = import->target;
    FunctionRecord* callee = info_->functionFromAddress(info_->moduleFromAddress(target), target);
    if (callee && info_->definedInHeader(*callee))
        return overIt();
    if (!callee || info_->lineSlice(*callee).empty()) {
        const ImageTables* program = info_->executable();
        const bool intoProgram = program && target >= program->geometry.codeStart &&
                                 target < program->geometry.codeEnd;
        if (intoProgram)
            return overIt(); // code of the program without lines: nothing to show in it
        // A DLL: single-step into the call, then let the DLL run free until
        // the program's code is fetched again.
        followPending_ = true;
        return Step::Again;
    }
    if (breakpoints_.at(callee->start, kBreakUser)) {
        singleStepping_ = true; // the user's breakpoint there stops it
        return Step::Run;
    }
    // The callee's first line after its prologue, where its frame is made.
    const LineSlice& slice = callee->slice;
    std::size_t index = 0;
    while (index + 1 < slice.addresses.size() && slice.addresses[index] < callee->debugStart)
        ++index;
    return runTo(slice.addresses[index], kBreakTemporary, slice.lines[index], 0);
}

// The step into a call has just run: at an import stub, take its jump; once in
// a DLL, protect the program's code so that its first fetch stops the program.
bool DebugEngine::followIntoDll() {
    const std::vector<std::uint8_t> code = readCode(context_.eip, 6);
    if (const auto slot = ImportStubSlot(code)) {
        const auto target = readWord(*slot);
        if (!target)
            return false;
        context_.eip = *target;
        if (!writeControl())
            return false;
    }
    const ImageTables* program = info_->executable();
    if (!program || (context_.eip >= program->geometry.codeStart &&
                     context_.eip < program->geometry.codeEnd))
        return false;
    return protectCode();
}

bool DebugEngine::protectCode() {
    const ImageTables* program = info_->executable();
    MemoryBasicInformation region;
    if (api_.virtualQueryEx(process_, program->geometry.codeStart, region) == 0) {
        reportCallFailed("VirtualQueryEx");
        return false;
    }
    // The code pages only: the program's data stays readable for the DLL.
    const std::uint32_t base = program->geometry.codeStart & ~(kPageSize - 1);
    const std::uint32_t codeEnd = (program->geometry.codeEnd + kPageSize - 1) & ~(kPageSize - 1);
    const std::uint32_t end = std::min(codeEnd, region.baseAddress + region.regionSize);
    std::uint32_t old = 0;
    if (end <= base || !api_.virtualProtectEx(process_, base, end - base, kPageNoAccess, &old)) {
        reportCallFailed("VirtualProtectEx");
        return false;
    }
    codeProtected_ = true;
    protectedBase_ = base;
    protectedSize_ = end - base;
    protectedOld_ = old;
    return true;
}

void DebugEngine::unprotectCode() {
    if (!codeProtected_)
        return;
    codeProtected_ = false;
    std::uint32_t ignored = 0;
    if (!api_.virtualProtectEx(process_, protectedBase_, protectedSize_, protectedOld_, &ignored))
        reportCallFailed("VirtualProtectEx");
}

} // namespace scrib::dbg
