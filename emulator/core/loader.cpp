/*
 * Maps PE images into guest memory and records each one as a LoadedModule. Both load paths go
 * through load, which adds a reference to a module already loaded, builds an image for a served
 * system DLL, skips a known unserved system DLL, or finds a file in the search directories.
 * mapImage reserves, lays out, relocates, copies and protects the image and reads its exports and
 * TLS. bindImports loads each imported DLL through load and fills the import slots, pointing
 * unresolved ones into a no-access region. release and unmap split unloading so that detach
 * notifications can run in between.
 */
#include "emulator/core/loader.h"

#include "formats/pe/pe_directories.h"
#include "formats/pe/pe_exports.h"
#include "formats/pe/pe_imports.h"
#include "formats/pe/pe_relocations.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

namespace emulator {

using namespace platform::debugapi;
namespace fs = std::filesystem;

namespace {

// Each unserved import gets 16 bytes of the region, so 0x40000 bytes hold 16384 of them.
constexpr std::uint32_t kUnservedStride = 16;
constexpr std::uint32_t kUnservedRegionSize = 0x40000;
// One 64 KB region holds every module's name pointer and UTF-16 name; a module whose name does not
// fit gets none.
constexpr std::uint32_t kLoaderDataSize = 0x10000;

// System DLLs a console program may import without calling; their functions are
// reported when called.
const std::set<std::string> kOtherSystemDlls = {
    "ntdll.dll",    "user32.dll",  "gdi32.dll",   "advapi32.dll", "shell32.dll",  "ole32.dll",
    "oleaut32.dll", "ws2_32.dll",  "wsock32.dll", "comctl32.dll", "comdlg32.dll", "winmm.dll",
    "version.dll",  "shlwapi.dll", "imm32.dll",   "rpcrt4.dll",   "secur32.dll",  "crypt32.dll",
    "psapi.dll",    "dbghelp.dll", "mswsock.dll", "iphlpapi.dll", "userenv.dll",  "setupapi.dll",
    "winspool.drv", "uxtheme.dll",
};

// Folds ASCII case byte by byte; each byte goes through unsigned char so that bytes above 0x7F are
// never passed to tolower as negative values.
std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Formats as 0x and eight upper-case hex digits, e.g. 0x00400000; the 16-byte buffer holds those
// 10 characters and the terminator.
std::string hex8(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// Execute wins over the other bits: a code or execute section becomes execute-read, or
// execute-read-write if it is also writable; a section with no flags gets no access.
std::uint32_t sectionProtection(std::uint32_t characteristics) {
    const bool execute = characteristics & (pe::kSectionExecute | pe::kSectionCode);
    const bool write = characteristics & pe::kSectionWrite;
    const bool read = characteristics & pe::kSectionRead;
    if (execute)
        return write ? kPageExecuteReadWrite : kPageExecuteRead;
    if (write)
        return kPageReadWrite;
    return read ? kPageReadOnly : kPageNoAccess;
}

// Rounds up to a whole page with a mask, so the page size must be a power of two: with 0x1000-byte
// pages, 0x1001 becomes 0x2000 and 0 stays 0.
std::uint32_t pageRound(std::uint32_t size) {
    return (size + GuestMemory::kPageSize - 1) & ~(GuestMemory::kPageSize - 1);
}

} // namespace

// Example: "C:\Win\KERNEL32" becomes "kernel32.dll", while "foo.drv" keeps its extension; any dot
// after the last separator counts as an extension.
std::string NormalizedDllName(const std::string& name) {
    std::string base = lower(name);
    const auto slash = base.find_last_of("/\\");
    if (slash != std::string::npos)
        base = base.substr(slash + 1);
    if (base.find('.') == std::string::npos)
        base += ".dll";
    return base;
}

Loader::Loader(GuestMemory& memory, std::vector<const SystemLibrary*> libraries,
               std::vector<std::string> searchDirectories)
    : memory_(memory), libraries_(std::move(libraries)),
      searchDirectories_(std::move(searchDirectories)) {}

// Both sides are normalized, so a linear scan over the served libraries matches without regard to
// case or a missing ".dll".
const SystemLibrary* Loader::systemLibrary(const std::string& name) const {
    const std::string wanted = NormalizedDllName(name);
    for (const SystemLibrary* library : libraries_) {
        if (NormalizedDllName(library->name()) == wanted)
            return library;
    }
    return nullptr;
}

// Linear scan in load order; the first module whose normalized name matches wins.
LoadedModule* Loader::find(const std::string& name) const {
    const std::string wanted = NormalizedDllName(name);
    for (const auto& module : modules_) {
        if (NormalizedDllName(module->name) == wanted)
            return module.get();
    }
    return nullptr;
}

// contains relies on unsigned wraparound, so an address below a module's base fails the same
// comparison as one past its end.
LoadedModule* Loader::moduleAt(std::uint32_t address) const {
    for (const auto& module : modules_) {
        if (module->contains(address))
            return module.get();
    }
    return nullptr;
}

LoadedModule* Loader::loadExecutable(const std::string& path, std::string& error) {
    std::string reason;
    auto image = pe::Image::load(path, reason);
    if (!image) {
        error = reason;
        return nullptr;
    }
    // Only console-subsystem programs pass; a DLL or a GUI program gets its own message before the
    // generic subsystem one.
    if (image->isDll()) {
        error = path + " is a DLL, not a program";
        return nullptr;
    }
    if (image->optionalHeader().subsystem == pe::kSubsystemWindowsGui) {
        error = path + " is a Windows GUI program; only console programs can be run";
        return nullptr;
    }
    if (image->optionalHeader().subsystem != pe::kSubsystemWindowsCui) {
        error = path + " is not a Windows console program (subsystem " +
                std::to_string(image->optionalHeader().subsystem) + ")";
        return nullptr;
    }
    // Set from the executable's NX-compatible flag on the shared GuestMemory, not per module.
    memory_.setReadImpliesExecute(!(image->optionalHeader().dllCharacteristics & pe::kDllNxCompat));
    // The program's own directory is searched before the directories given to the constructor.
    searchDirectories_.insert(searchDirectories_.begin(),
                              fs::absolute(fs::path(path)).parent_path().string());

    const std::string name = fs::path(path).filename().string();
    LoadedModule* module = mapImage(std::move(image), name, error);
    if (!module) {
        error = path + ": " + error;
        return nullptr;
    }
    module->hostPath = fs::absolute(fs::path(path)).string();
    module->isExecutable = true;
    // The executable's count starts at 1, but release never drops it because isExecutable is
    // checked first.
    module->referenceCount = 1;
    executable_ = module;
    // The list of DLLs mapped here is not kept; initializationOrder rebuilds an order from the
    // dependency lists.
    std::vector<LoadedModule*> mapped;
    if (!bindImports(*module, mapped, error))
        return nullptr;
    return module;
}

LoadedModule* Loader::loadLibrary(const std::string& name, std::vector<LoadedModule*>& mapped,
                                  std::string& error) {
    // Errors for the top-level name cite the executable as the importer; with no executable the
    // importer is empty and the message leaves that clause out.
    return load(name, executable_ ? executable_->name : std::string(), mapped, error);
}

LoadedModule* Loader::load(const std::string& name, const std::string& importer,
                           std::vector<LoadedModule*>& mapped, std::string& error) {
    // An already loaded module only gains a reference; nothing is appended to mapped, so its entry
    // point is not run again.
    if (LoadedModule* module = find(name)) {
        ++module->referenceCount;
        return module;
    }
    // A served system DLL has no imports to bind here and goes straight into mapped.
    if (const SystemLibrary* library = systemLibrary(name)) {
        LoadedModule* module = mapSystemDll(*library, error);
        if (module) {
            module->referenceCount = 1;
            mapped.push_back(module);
        }
        return module;
    }
    // A known but unserved system DLL yields null with error left empty; bindImports reads that
    // empty error as leave to route the DLL's imports to the unserved region.
    if (kOtherSystemDlls.count(NormalizedDllName(name)))
        return nullptr;

    const auto path = findDllFile(name);
    if (!path) {
        // For example "cannot find foo.dll, which app.exe needs", using the name as the importer
        // wrote it.
        error = "cannot find " + name + (importer.empty() ? "" : ", which " + importer + " needs");
        return nullptr;
    }
    LoadedModule* module = mapFile(*path, error);
    if (!module)
        return nullptr;
    // Counted before imports are bound: mapImage has already recorded the module, so a dependency
    // that imports this DLL back finds it and only adds a reference, which ends the recursion.
    module->referenceCount = 1;
    if (!bindImports(*module, mapped, error))
        return nullptr;
    // Pushed after bindImports has appended its dependencies, so every DLL in mapped comes after
    // the DLLs it imports.
    mapped.push_back(module);
    return module;
}

std::optional<std::string> Loader::findDllFile(const std::string& name) const {
    std::string wanted = name;
    // Backslashes become slashes so that fs::path splits Windows-style paths on the host.
    std::replace(wanted.begin(), wanted.end(), '\\', '/');
    if (fs::path(wanted).extension().empty())
        wanted += ".dll";
    std::error_code ignored;
    // A name with a directory part is checked as given, relative to the host's current directory,
    // with no search.
    if (wanted.find('/') != std::string::npos)
        return fs::is_regular_file(wanted, ignored) ? std::optional(wanted) : std::nullopt;
    // Directories are tried in order, the exact name first and then a case-insensitive scan;
    // filesystem errors such as a missing directory are ignored through the error code.
    for (const std::string& directory : searchDirectories_) {
        const fs::path exact = fs::path(directory) / wanted;
        if (fs::is_regular_file(exact, ignored))
            return exact.string();
        // The platform the programs were built for finds files without regard to case.
        for (const auto& entry : fs::directory_iterator(directory, ignored)) {
            if (lower(entry.path().filename().string()) == lower(wanted) &&
                entry.is_regular_file(ignored))
                return entry.path().string();
        }
    }
    return std::nullopt;
}

LoadedModule* Loader::mapFile(const std::string& path, std::string& error) {
    std::string reason;
    auto image = pe::Image::load(path, reason);
    if (!image) {
        error = reason;
        return nullptr;
    }
    // Only DLL images are accepted here; the executable goes through loadExecutable.
    if (!image->isDll()) {
        error = path + " is not a DLL";
        return nullptr;
    }
    LoadedModule* module = mapImage(std::move(image), fs::path(path).filename().string(), error);
    if (!module) {
        error = path + ": " + error;
        return nullptr;
    }
    // hostPath is set only for DLLs found on disk; system DLLs keep it empty.
    module->hostPath = fs::absolute(fs::path(path)).string();
    return module;
}

LoadedModule* Loader::mapSystemDll(const SystemLibrary& library, std::string& error) {
    // The image is generated from the library and then parsed like a file; once the map succeeds,
    // systemImages_ owns the generated image, so systemImage keeps pointing at live data.
    auto built = std::make_unique<SystemDllImage>(BuildSystemDllImage(library));
    std::string reason;
    auto image = pe::Image::parse(built->file, reason);
    if (!image) {
        error = library.name() + ": " + reason;
        return nullptr;
    }
    LoadedModule* module = mapImage(std::move(image), library.name(), error);
    if (!module)
        return nullptr;
    module->library = &library;
    module->systemImage = built.get();
    systemImages_.push_back(std::move(built));
    return module;
}

LoadedModule* Loader::mapImage(std::shared_ptr<const pe::Image> image, const std::string& name,
                               std::string& error) {
    const pe::OptionalHeader& header = image->optionalHeader();
    const std::uint32_t size = pageRound(header.sizeOfImage);
    auto base = memory_.reserve(header.imageBase, size, kMemImage, kPageExecuteWriteCopy);
    if (!base) {
        // Without relocations the image can only sit at its preferred base, so a taken base is
        // fatal.
        if (image->fileHeader().characteristics & pe::kFileRelocsStripped) {
            error = "cannot be loaded at its base address " + hex8(header.imageBase) +
                    ", which is taken, and has no relocations";
            return nullptr;
        }
        // Otherwise reserve chooses the base itself.
        base = memory_.reserve(0, size, kMemImage, kPageExecuteWriteCopy, 0x10000000);
        if (!base) {
            error = "no room in the address space for " + std::to_string(size) + " bytes";
            return nullptr;
        }
    }

    // The image is laid out in host memory first, relocated there, then copied in.
    std::vector<std::uint8_t> mapped(size, 0);
    // Headers are copied up to the smallest of SizeOfHeaders, the file length and the image size,
    // so a short file or a large header field cannot overrun either buffer.
    const auto file = image->fileBytes();
    std::memcpy(mapped.data(), file.data(),
                std::min<std::size_t>({header.sizeOfHeaders, file.size(), size}));
    for (const pe::SectionHeader& section : image->sections()) {
        // Each section copies at most its raw size and its mapped size; the rest of its mapped
        // range stays zero from the vector's fill.
        const std::uint32_t length = std::min(section.sizeOfRawData, section.mappedSize());
        if (length)
            std::memcpy(mapped.data() + section.virtualAddress,
                        file.data() + section.pointerToRawData, length);
    }
    // Unsigned subtraction: a base below the preferred one wraps, and adding the wrapped delta in
    // 32-bit arithmetic still lands on the right address. E.g. preferred 0x400000 and actual
    // 0x10000000 give a delta of 0xFC00000.
    const std::uint32_t delta = *base - header.imageBase;
    if (delta != 0) {
        std::vector<pe::Relocation> relocations;
        if (!pe::ReadRelocations(*image, relocations, error) ||
            !pe::ApplyRelocations(mapped, relocations, delta, error)) {
            memory_.release(*base);
            return nullptr;
        }
        // The headers in memory name the base the image really has.
        const std::uint32_t imageBaseField = image->peHeaderOffset() + 4 + pe::kFileHeaderSize + 28;
        if (imageBaseField + 4 <= mapped.size())
            std::memcpy(mapped.data() + imageBaseField, &*base, 4);
    }
    // Committed read-write so that the whole image can be poked in; the final protections are set
    // just after.
    memory_.commit(*base, size, kPageReadWrite);
    memory_.poke(*base, mapped.data(), size);

    std::uint32_t old;
    // Headers become read-only for at least one page; sections then get protections from their
    // flags in section order, so a later section sets the protection of a page it shares with an
    // earlier one.
    memory_.protect(
        *base, std::max<std::uint32_t>(pageRound(header.sizeOfHeaders), GuestMemory::kPageSize),
        kPageReadOnly, old);
    for (const pe::SectionHeader& section : image->sections()) {
        if (section.mappedSize() == 0)
            continue;
        memory_.protect(*base + section.virtualAddress, pageRound(section.mappedSize()),
                        sectionProtection(section.characteristics), old);
    }

    auto module = std::make_unique<LoadedModule>();
    module->name = name;
    module->base = *base;
    module->size = size;
    // An entry RVA of 0 means no entry point, so entryPoint stays 0.
    if (header.addressOfEntryPoint)
        module->entryPoint = *base + header.addressOfEntryPoint;

    pe::ExportTable exports;
    if (!pe::ReadExports(*image, exports, error)) {
        memory_.release(*base);
        return nullptr;
    }
    // Ordinal is ordinalBase plus the slot index, and slots with RVA 0 are left out; e.g. base 1
    // and slot 2 give ordinal 3.
    for (std::uint32_t i = 0; i < exports.functionRvas.size(); ++i) {
        if (exports.functionRvas[i])
            module->exportsByOrdinal[exports.ordinalBase + i] = *base + exports.functionRvas[i];
    }
    // A named export goes either into forwarders, as its "DLL.Function" string, or into
    // exportsByName, as an address.
    for (const auto& entry : exports.names) {
        if (!exports.forwarders[entry.index].empty())
            module->forwarders[entry.name] = exports.forwarders[entry.index];
        else
            module->exportsByName[entry.name] = *base + exports.functionRvas[entry.index];
    }

    std::optional<pe::TlsDirectory> tls;
    if (!pe::ReadTlsDirectory(*image, tls, error)) {
        memory_.release(*base);
        return nullptr;
    }
    if (tls) {
        // The template and the index slot must lie in the image.
        const auto inside = [&](std::uint32_t address, std::uint32_t length) {
            const std::uint64_t offset = std::uint64_t{address} - header.imageBase;
            return address >= header.imageBase && offset + length <= size;
        };
        // The length is checked against size first, so a start above the end, whose difference
        // wraps to a huge value, is rejected.
        if (tls->endAddressOfRawData - tls->startAddressOfRawData > size ||
            !inside(tls->startAddressOfRawData, tls->endAddressOfRawData - tls->startAddressOfRawData) ||
            (tls->addressOfIndex && !inside(tls->addressOfIndex, 4)) || tls->sizeOfZeroFill > size) {
            error = "damaged TLS directory: it points outside the image";
            memory_.release(*base);
            return nullptr;
        }
        LoadedModule::Tls t;
        // Directory addresses get the relocation delta; zeroFill is a size and does not.
        t.rawStart = tls->startAddressOfRawData + delta;
        t.rawEnd = tls->endAddressOfRawData + delta;
        t.zeroFill = tls->sizeOfZeroFill;
        t.indexAddress = tls->addressOfIndex + delta;
        if (tls->addressOfCallBacks) {
            // The callback list ends with a zero; it lies within the image.
            for (std::uint32_t at = tls->addressOfCallBacks + delta - *base;
                 at + 4 <= mapped.size(); at += 4) {
                std::uint32_t callback;
                std::memcpy(&callback, mapped.data() + at, 4);
                if (!callback)
                    break;
                t.callbacks.push_back(callback);
            }
        }
        module->tls = t;
    }

    // A UTF-16 copy of the name, and a pointer to it, for debug events.
    if (!loaderData_) {
        // Created on first use and shared by every later module; if the reservation fails, no
        // names are written and both name fields stay 0.
        loaderData_ = memory_.reserve(0, kLoaderDataSize, kMemPrivate, kPageReadWrite).value_or(0);
        if (loaderData_)
            memory_.commit(loaderData_, kLoaderDataSize, kPageReadWrite);
        loaderDataUsed_ = 0;
    }
    const std::string fullName = module->name;
    // Four bytes for the pointer plus two per character and terminator: "app.exe" needs 4 + 8 * 2
    // = 20 bytes.
    const std::uint32_t needed = 4 + (static_cast<std::uint32_t>(fullName.size()) + 1) * 2;
    if (loaderData_ && loaderDataUsed_ + needed <= kLoaderDataSize) {
        module->imageNamePointer = loaderData_ + loaderDataUsed_;
        module->imageNameAddress = module->imageNamePointer + 4;
        memory_.poke32(module->imageNamePointer, module->imageNameAddress);
        std::vector<std::uint16_t> wide(fullName.begin(), fullName.end());
        wide.push_back(0);
        memory_.poke(module->imageNameAddress, wide.data(),
                     static_cast<std::uint32_t>(wide.size() * 2));
        // Advances by the size rounded up to four, keeping each pointer aligned: 20 stays 20, 22
        // becomes 24.
        loaderDataUsed_ += (needed + 3) & ~3u;
    }

    module->image = std::move(image);
    modules_.push_back(std::move(module));
    return modules_.back().get();
}

bool Loader::bindImports(LoadedModule& module, std::vector<LoadedModule*>& mapped,
                         std::string& error) {
    std::vector<pe::ImportedDll> imports;
    if (!pe::ReadImports(*module.image, imports, error)) {
        error = module.name + ": " + error;
        return false;
    }
    for (const pe::ImportedDll& dll : imports) {
        // Cleared for each DLL so that an empty error after a null result means load skipped an
        // unserved system DLL rather than failing.
        error.clear();
        LoadedModule* target = load(dll.name, module.name, mapped, error);
        if (!target && !error.empty())
            return false;
        if (target)
            module.dependencies.push_back(target);
        for (const pe::ImportedFunction& function : dll.functions) {
            // Checked in 64 bits so that an RVA near 2^32 cannot wrap past the check before the
            // slot is written.
            if (std::uint64_t{function.iatRva} + 4 > module.size) {
                error = module.name + ": damaged import directory: an import slot lies outside the image";
                return false;
            }
            // Ordinal imports use the "#N" form that exportAddress parses, e.g. ordinal 5 becomes
            // "#5".
            const std::string name =
                function.byOrdinal ? "#" + std::to_string(function.ordinal) : function.name;
            std::uint32_t address = target ? exportAddress(*target, name) : 0;
            if (!address) {
                // A missing export is fatal only for a DLL from disk; for a served or skipped
                // system DLL the slot points into the unserved region instead.
                if (target && !target->library) {
                    error = module.name + " needs " + name + " from " + dll.name +
                            ", which does not export it";
                    return false;
                }
                address = unservedImport(dll.name, name);
                if (!address) {
                    error = "too many imports that cannot be served";
                    return false;
                }
            }
            memory_.poke32(module.base + function.iatRva, address);
        }
    }
    return true;
}

std::uint32_t Loader::unservedImport(const std::string& dll, const std::string& function) {
    if (!unservedRegion_) {
        // Reserved and never committed: a call into it faults at a known address.
        unservedRegion_ =
            memory_.reserve(0, kUnservedRegionSize, kMemPrivate, kPageNoAccess, 0x70000000)
                .value_or(0);
        if (!unservedRegion_)
            return 0;
    }
    // Full once the next entry would pass the region's end: 16384 entries fit and the 16385th
    // fails.
    if ((unserved_.size() + 1) * kUnservedStride > kUnservedRegionSize)
        return 0;
    // Each call adds a new entry, even for a name seen before; entry i sits 16 * i bytes into the
    // region, e.g. the third at region + 0x20.
    unserved_.push_back(dll + "!" + function);
    return unservedRegion_ + static_cast<std::uint32_t>(unserved_.size() - 1) * kUnservedStride;
}

std::optional<std::string> Loader::unservedImportAt(std::uint32_t address) const {
    // The unsigned difference rejects addresses below the region in the same comparison as those
    // past its end.
    if (!unservedRegion_ || address - unservedRegion_ >= kUnservedRegionSize)
        return std::nullopt;
    // Any address within an entry's 16 bytes maps to it, e.g. region + 0x25 gives index 2.
    const std::uint32_t index = (address - unservedRegion_) / kUnservedStride;
    if (index >= unserved_.size())
        return std::nullopt;
    return unserved_[index];
}

std::uint32_t Loader::exportAddress(const LoadedModule& module, const std::string& name) const {
    // A "#N" name looks up ordinal N directly; ordinals are never matched against forwarders.
    if (!name.empty() && name[0] == '#') {
        auto it =
            module.exportsByOrdinal.find(static_cast<std::uint32_t>(std::stoul(name.substr(1))));
        return it == module.exportsByOrdinal.end() ? 0 : it->second;
    }
    if (auto it = module.exportsByName.find(name); it != module.exportsByName.end())
        return it->second;
    // A forwarder is resolved only if its DLL is already loaded and is not this module; the part
    // after the first dot is looked up recursively, so "#N" targets and further forwarders are
    // followed.
    if (auto it = module.forwarders.find(name); it != module.forwarders.end()) {
        const auto dot = it->second.find('.');
        if (dot == std::string::npos)
            return 0;
        const LoadedModule* target = find(it->second.substr(0, dot));
        return target && target != &module ? exportAddress(*target, it->second.substr(dot + 1)) : 0;
    }
    return 0;
}

// Looks in the generated image's entry table, so entries that are not exported are found too; only
// modules built from a SystemLibrary have that table.
std::uint32_t Loader::systemEntry(const std::string& dll, const std::string& name) const {
    const LoadedModule* module = find(dll);
    if (!module || !module->systemImage)
        return 0;
    auto it = module->systemImage->entryRvas.find(name);
    return it == module->systemImage->entryRvas.end() ? 0 : module->base + it->second;
}

// The first system module containing the address decides: an address inside it that is not a trap
// gives null without checking other modules.
const SystemEntry* Loader::trapAt(std::uint32_t address) const {
    for (const auto& module : modules_) {
        if (module->systemImage && module->contains(address)) {
            auto it = module->systemImage->traps.find(address - module->base);
            return it == module->systemImage->traps.end() ? nullptr : it->second;
        }
    }
    return nullptr;
}

// Depth-first post-order from the executable: app importing a.dll, which imports b.dll, gives b,
// a, app. Modules are marked on entry, so a cycle ends and the module reached later in it comes
// first; DLLs not reachable from the executable are left out.
std::vector<LoadedModule*> Loader::initializationOrder() const {
    std::vector<LoadedModule*> order;
    std::set<const LoadedModule*> seen;
    std::function<void(LoadedModule*)> visit = [&](LoadedModule* module) {
        if (!seen.insert(module).second)
            return;
        for (LoadedModule* dependency : module->dependencies)
            visit(dependency);
        order.push_back(module);
    };
    if (executable_)
        visit(executable_);
    return order;
}

std::vector<LoadedModule*> Loader::release(LoadedModule* module) {
    std::vector<LoadedModule*> gone;
    std::function<void(LoadedModule*)> drop = [&](LoadedModule* m) {
        // The executable and system DLLs are never unloaded, and their counts never drop; any
        // other module goes once its count reaches zero, and then each of its dependencies loses
        // one reference, so importers come out before what they import.
        if (m->isExecutable || m->library || --m->referenceCount > 0)
            return;
        gone.push_back(m);
        for (LoadedModule* dependency : m->dependencies)
            drop(dependency);
    };
    drop(module);
    return gone;
}

void Loader::unmap(LoadedModule* module) {
    // Frees the whole reservation at the base and destroys the LoadedModule, so the pointer must
    // not be used afterwards.
    memory_.release(module->base);
    modules_.erase(std::remove_if(modules_.begin(), modules_.end(),
                                  [&](const auto& m) { return m.get() == module; }),
                   modules_.end());
}

} // namespace emulator
