// Objects that the program reaches through handles: files, threads, events. A
// waitable object says whether a wait on it is satisfied.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

namespace emulator {

class KernelObject {
public:
    virtual ~KernelObject() = default;
    // Whether a wait on the object would return now.
    virtual bool signaled() const { return false; }
    virtual bool waitable() const { return false; }
};

class HandleTable {
public:
    static constexpr std::uint32_t kCurrentProcess = 0xFFFFFFFF;
    static constexpr std::uint32_t kCurrentThread = 0xFFFFFFFE;

    std::uint32_t add(std::shared_ptr<KernelObject> object);
    std::shared_ptr<KernelObject> get(std::uint32_t handle) const;
    template <typename T> std::shared_ptr<T> get(std::uint32_t handle) const {
        return std::dynamic_pointer_cast<T>(get(handle));
    }
    bool close(std::uint32_t handle);
    std::uint32_t duplicate(std::uint32_t handle);

private:
    std::map<std::uint32_t, std::shared_ptr<KernelObject>> objects_;
    std::uint32_t next_ = 0x10;
};

} // namespace emulator
