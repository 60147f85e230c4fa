// Maps PE images into the process: the executable, the program's DLLs (found next
// to it, in the current directory or on the search path) and the system DLLs the
// emulator serves. Applies relocations when an image cannot have its preferred
// base, fills the import address tables and sets each section's protection.
#pragma once

#include "emulator/core/guest_memory.h"
#include "emulator/core/loaded_module.h"
#include "emulator/core/system_dll_image.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace emulator {

class Loader {
public:
    Loader(GuestMemory& memory, std::vector<const SystemLibrary*> libraries,
           std::vector<std::string> searchDirectories);

    // Loads the program and everything it imports. The error says what is missing
    // or damaged, naming the file.
    LoadedModule* loadExecutable(const std::string& path, std::string& error);
    // Loads a DLL by name with what it imports; the modules mapped by this call are
    // appended to `mapped` in the order their entry points must run.
    LoadedModule* loadLibrary(const std::string& name, std::vector<LoadedModule*>& mapped,
                              std::string& error);
    // Drops one reference; returns the modules to unmap (the DLL and the
    // dependencies no one else uses), in the order their entry points must see it.
    std::vector<LoadedModule*> release(LoadedModule* module);
    void unmap(LoadedModule* module);

    const std::vector<std::unique_ptr<LoadedModule>>& modules() const { return modules_; }
    LoadedModule* executable() const { return executable_; }
    // A loaded module by name, without regard to case, with or without ".dll".
    LoadedModule* find(const std::string& name) const;
    LoadedModule* moduleAt(std::uint32_t address) const;
    // Static initialization order: every DLL after the DLLs it imports, the
    // executable last.
    std::vector<LoadedModule*> initializationOrder() const;

    // An export's address by name or "#ordinal", following forwarders; 0 if none.
    std::uint32_t exportAddress(const LoadedModule& module, const std::string& name) const;
    // The address of an entry of a system DLL (exported or not); 0 if none.
    std::uint32_t systemEntry(const std::string& dll, const std::string& name) const;
    // The host function whose trap instruction is at `address`, or null.
    const SystemEntry* trapAt(std::uint32_t address) const;

    // Imports that resolve to nothing the emulator serves point into a region of
    // their own; a call there is reported by DLL and function name.
    std::optional<std::string> unservedImportAt(std::uint32_t address) const;

private:
    LoadedModule* load(const std::string& name, const std::string& importer,
                       std::vector<LoadedModule*>& mapped, std::string& error);
    LoadedModule* mapSystemDll(const SystemLibrary& library, std::string& error);
    LoadedModule* mapFile(const std::string& path, std::string& error);
    LoadedModule* mapImage(std::shared_ptr<const pe::Image> image, const std::string& name,
                           std::string& error);
    bool bindImports(LoadedModule& module, std::vector<LoadedModule*>& mapped, std::string& error);
    std::uint32_t unservedImport(const std::string& dll, const std::string& function);
    std::optional<std::string> findDllFile(const std::string& name) const;
    const SystemLibrary* systemLibrary(const std::string& name) const;

    GuestMemory& memory_;
    std::vector<const SystemLibrary*> libraries_;
    std::vector<std::unique_ptr<SystemDllImage>> systemImages_;
    std::vector<std::string> searchDirectories_;
    std::vector<std::unique_ptr<LoadedModule>> modules_;
    LoadedModule* executable_ = nullptr;
    std::uint32_t unservedRegion_ = 0;
    std::uint32_t loaderData_ = 0; // the UTF-16 module names debug events point at
    std::uint32_t loaderDataUsed_ = 0;
    std::vector<std::string> unserved_;
};

// "kernel32.dll" for "KERNEL32", "Kernel32.DLL" and the like: the lower-case name
// with ".dll" added when there is no extension.
std::string NormalizedDllName(const std::string& name);

} // namespace emulator
