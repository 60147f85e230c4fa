// DLLs loaded and freed while the program runs: entry points and debug events.
#include "emulator/core/process.h"
#include "emulator/core/startup.h"

namespace emulator {

using namespace platform::debugapi;

GuestTask Process::loadLibrary(ApiCall& call, std::string name, std::uint32_t& module) {
    module = 0;
    // Modules past this count are the ones this load mapped, and each gets a load-DLL debug event.
    const std::size_t before = loader_->modules().size();
    std::vector<LoadedModule*> mapped;
    std::string error;
    LoadedModule* loaded = loader_->loadLibrary(name, mapped, error);
    if (!loaded)
        co_return;
    if (port_) {
        for (std::size_t i = before; i < loader_->modules().size(); ++i)
            report(loadDllEvent(*loader_->modules()[i]));
    }
    // Entry points run in the order the loader appended to mapped; if one DLL refuses attach, the
    // whole load is freed and module stays 0.
    for (LoadedModule* dll : mapped) {
        bool accepted;
        co_await NotifyModule(call, *dll, kDllProcessAttach, 0, accepted);
        // Set before the check, so freeLibrary below also sends a detach to the DLL that refused.
        dll->initialized = true;
        if (!accepted) {
            co_await freeLibrary(call, loaded);
            co_return;
        }
    }
    module = loaded->base;
}

GuestTask Process::freeLibrary(ApiCall& call, LoadedModule* module) {
    // Detach goes only to DLLs whose attach ran; the unload event is reported before the memory is
    // unmapped.
    for (LoadedModule* dll : loader_->release(module)) {
        if (dll->initialized) {
            bool accepted;
            co_await NotifyModule(call, *dll, kDllProcessDetach, 0, accepted);
        }
        if (port_) {
            DebugEvent event;
            event.code = DebugEventCode::UnloadDll;
            event.processId = processId_;
            event.threadId = call.thread().id();
            event.unloadDll.baseOfDll = dll->base;
            report(std::move(event));
        }
        loader_->unmap(dll);
    }
}

} // namespace emulator
