// An image mapped into the process: the executable, a DLL of the program, or a
// system DLL served by the emulator.
#pragma once

#include "formats/pe/pe_image.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace emulator {

namespace pe = formats::pe;

struct SystemDllImage;
class SystemLibrary;

struct LoadedModule {
    std::string name;     // the file name, as the program and the debugger see it
    std::string hostPath; // where the file is; empty for a system DLL without one
    std::shared_ptr<const pe::Image> image;
    std::uint32_t base = 0;
    std::uint32_t size = 0;
    std::uint32_t entryPoint = 0; // 0 when it has none
    bool isExecutable = false;
    const SystemLibrary* library = nullptr; // set for a system DLL
    const SystemDllImage* systemImage = nullptr;

    std::unordered_map<std::string, std::uint32_t> exportsByName; // address of each export
    std::map<std::uint32_t, std::uint32_t> exportsByOrdinal;
    std::unordered_map<std::string, std::string> forwarders; // name -> "DLL.Function"

    // Static thread-local storage of the image.
    struct Tls {
        std::uint32_t rawStart = 0; // virtual addresses in the process
        std::uint32_t rawEnd = 0;
        std::uint32_t zeroFill = 0;
        std::uint32_t indexAddress = 0;
        std::uint32_t index = 0;
        std::vector<std::uint32_t> callbacks;
    };
    std::optional<Tls> tls;

    // Where a UTF-16 copy of the full name lies in the process, and the pointer to it
    // that debug events name.
    std::uint32_t imageNameAddress = 0;
    std::uint32_t imageNamePointer = 0;

    int referenceCount = 0;
    bool initialized = false; // its entry point has seen DLL_PROCESS_ATTACH
    std::vector<LoadedModule*> dependencies;

    bool contains(std::uint32_t address) const { return address - base < size; }
};

} // namespace emulator
