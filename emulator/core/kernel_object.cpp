/*
 * Maps handles to shared kernel objects. Each add takes the next multiple of four from 0x10
 * upward, so closing a handle does not free its number for add to give out again.
 */
#include "emulator/core/kernel_object.h"

namespace emulator {

std::uint32_t HandleTable::add(std::shared_ptr<KernelObject> object) {
    const std::uint32_t handle = next_;
    next_ += 4;
    objects_.emplace(handle, std::move(object));
    return handle;
}

std::shared_ptr<KernelObject> HandleTable::get(std::uint32_t handle) const {
    auto it = objects_.find(handle);
    return it == objects_.end() ? nullptr : it->second;
}

bool HandleTable::close(std::uint32_t handle) {
    return objects_.erase(handle) != 0;
}

std::uint32_t HandleTable::duplicate(std::uint32_t handle) {
    auto object = get(handle);
    // An unknown handle yields 0; otherwise both handles share one object until each is closed.
    return object ? add(std::move(object)) : 0;
}

} // namespace emulator
