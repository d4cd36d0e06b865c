// Recycled memory for routine frames and their records: a battle starts a routine for every
// attack and hit, and must not touch the heap once warm. Main thread only, like routines.
#pragma once

#include <cstddef>

namespace engine {

struct RoutineMemory {
    static void* Allocate(std::size_t bytes);
    static void Free(void* block, std::size_t bytes);
};

// An allocator over RoutineMemory, for std::allocate_shared.
template <class T>
struct RoutineAllocator {
    using value_type = T;
    RoutineAllocator() = default;
    template <class U>
    RoutineAllocator(const RoutineAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(RoutineMemory::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { RoutineMemory::Free(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const RoutineAllocator<U>&) const {
        return true;
    }
};

}  // namespace engine
