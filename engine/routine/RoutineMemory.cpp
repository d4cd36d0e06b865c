#include "engine/routine/RoutineMemory.h"

#include <new>

namespace engine {

namespace {

// Blocks in classes of 64 bytes up to 4 KiB; a freed block keeps the link to the next free one.
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;

struct FreeBlock {
    FreeBlock* next;
};

FreeBlock* g_free[kClasses] = {};

std::size_t ClassOf(std::size_t bytes) {
    return (bytes + kGranule - 1) / kGranule;
}

}  // namespace

void* RoutineMemory::Allocate(std::size_t bytes) {
    std::size_t cls = ClassOf(bytes);
    if (cls >= kClasses) return ::operator new(bytes);
    if (FreeBlock* b = g_free[cls]) {
        g_free[cls] = b->next;
        return b;
    }
    return ::operator new(cls* kGranule);
}

void RoutineMemory::Free(void* block, std::size_t bytes) {
    if (!block) return;
    std::size_t cls = ClassOf(bytes);
    if (cls >= kClasses) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = g_free[cls];
    g_free[cls] = b;
}

}  // namespace engine
