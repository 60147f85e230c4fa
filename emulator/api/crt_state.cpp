/*
 * Sets up and tears down the emulated C run-time's per-process state. InitializeCrt looks up the
 * run-time module's exported data variables by name. It fills them with the byte width, command
 * line, ctype pointer, argc, argv and environment, allocating from kernel32's process heap.
 * Because it reads kernel32's process heap, environment and standard handles, that state must
 * already be set. It then ties the first three _iob FILE records to descriptors 0 to 2 and to
 * Stream objects. FinishCrt flushes every registered stream, and errno lives in a slot of the
 * calling thread's TEB.
 */
#include "emulator/api/crt_state.h"

#include "emulator/api/file_object.h"
#include "emulator/api/kernel32_state.h"
#include "emulator/core/process.h"
#include "platform/command_line.h"

namespace emulator::api {

namespace {

// FILE fields and flags.
constexpr std::uint32_t kFileFlag = 12;
// The descriptor number sits at byte 16 of a FILE record, after the flag word at 12.
constexpr std::uint32_t kFileDescriptor = 16;
constexpr std::uint32_t kFlagRead = 0x01;
constexpr std::uint32_t kFlagWrite = 0x02;

// A missing export yields address 0.
std::uint32_t exportOf(const LoadedModule& module, const char* name) {
    auto it = module.exportsByName.find(name);
    return it == module.exportsByName.end() ? 0 : it->second;
}

// A NULL-terminated array of string copies in the heap.
std::uint32_t stringArray(GuestMemory& memory, GuestHeap& heap,
                          const std::vector<std::string>& strings) {
    // The array has one extra slot for the closing null pointer, and each string gets its own
    // allocation of length plus one for the NUL.
    const std::uint32_t array = heap.allocate(static_cast<std::uint32_t>(strings.size() + 1) * 4);
    for (std::size_t i = 0; i < strings.size(); ++i) {
        const std::uint32_t copy = heap.allocate(static_cast<std::uint32_t>(strings[i].size() + 1));
        memory.writeString(copy, strings[i]);
        memory.write32(array + static_cast<std::uint32_t>(i) * 4, copy);
    }
    memory.write32(array + static_cast<std::uint32_t>(strings.size()) * 4, 0);
    return array;
}

} // namespace

CrtState& Crt(Process& process) {
    return process.extension<CrtState>();
}

// Streams are keyed by the guest address of their FILE record; an address with no stream gives
// null.
Stream* StreamOf(ApiCall& call, std::uint32_t file) {
    auto& streams = Crt(call.process()).streams;
    auto it = streams.find(file);
    return it == streams.end() ? nullptr : it->second.get();
}

void SetErrno(ApiCall& call, std::int32_t value) {
    // errno is per thread, kept at kThreadErrno inside the current thread's TEB.
    call.memory().poke32(call.thread().teb() + kThreadErrno, static_cast<std::uint32_t>(value));
}

std::int32_t Errno(ApiCall& call) {
    return static_cast<std::int32_t>(call.memory().read32(call.thread().teb() + kThreadErrno));
}

void InitializeCrt(Process& process, const LoadedModule& module) {
    CrtState& state = Crt(process);
    GuestMemory& memory = process.memory();
    state.heap = Kernel32(process).processHeap;
    state.iob = exportOf(module, "_iob");
    state.fmode = exportOf(module, "_fmode");
    state.commode = exportOf(module, "_commode");
    state.mbCurMax = exportOf(module, "__mb_cur_max");
    state.environ = exportOf(module, "_environ");
    state.initenv = exportOf(module, "__initenv");
    state.argc = exportOf(module, "__argc");
    state.argv = exportOf(module, "__argv");
    state.acmdln = exportOf(module, "_acmdln");
    state.pctype = exportOf(module, "_pctype");
    state.ctypeTable = exportOf(module, "_ctype");
    state.timezone = exportOf(module, "_timezone");
    state.daylight = exportOf(module, "_daylight");
    state.tzname = exportOf(module, "_tzname");

    // __mb_cur_max is 1, so the run-time treats every character as a single byte.
    memory.poke32(state.mbCurMax, 1);
    memory.poke32(state.acmdln, process.commandLineAddress());
    // The table starts at EOF (-1), so the pointer is one entry in.
    memory.poke32(state.pctype, state.ctypeTable + 2);

    // argv comes from splitting the process's command line, and argc is the number of pieces.
    const std::vector<std::string> arguments = platform::SplitCommandLine(process.commandLine());
    memory.poke32(state.argc, static_cast<std::uint32_t>(arguments.size()));
    memory.poke32(state.argv, stringArray(memory, *state.heap, arguments));
    std::vector<std::string> environment;
    for (const auto& [key, value] : Kernel32(process).environment)
        environment.push_back(key + "=" + value);
    // _environ and __initenv point at the same array of "key=value" strings.
    const std::uint32_t envp = stringArray(memory, *state.heap, environment);
    memory.poke32(state.environ, envp);
    memory.poke32(state.initenv, envp);

    // The standard streams on descriptors 0 to 2, over the console's handles.
    const std::uint32_t* handles = Kernel32(process).standardHandles;
    // Each FILE record is written with fd as its descriptor, and the Stream also gets fd, so both
    // agree with the order of the open calls.
    for (int fd = 0; fd < 3; ++fd) {
        state.files.open(handles[fd], true);
        const std::uint32_t file = state.iob + static_cast<std::uint32_t>(fd) * kFileSize;
        memory.poke32(file + kFileFlag, fd == 0 ? kFlagRead : kFlagWrite);
        memory.poke32(file + kFileDescriptor, static_cast<std::uint32_t>(fd));
        auto stream = std::make_unique<Stream>(fd, fd == 0, fd != 0, true, false);
        auto object = process.handles().get<FileObject>(handles[fd]);
        // stderr is always unbuffered. stdout is unbuffered only when its handle is a terminal, so
        // redirected output keeps the stream's default buffering.
        if (fd == 2 || (fd == 1 && object && object->isTerminal()))
            stream->buffering = Stream::Buffering::None;
        state.streams.emplace(file, std::move(stream));
    }
    InitializeCrtTime(process);
}

void FinishCrt(Process& process) {
    CrtState& state = Crt(process);
    // An empty stream map means InitializeCrt never ran, so there is nothing to flush.
    if (state.streams.empty())
        return;
    // Streams flush through a call; the main thread stands in for the program.
    ApiCall call(process, process.currentThread(), nullptr, 0, 0);
    // Every registered stream is flushed, stdin's included.
    for (auto& [file, stream] : state.streams)
        stream->flush(call);
}

} // namespace emulator::api
