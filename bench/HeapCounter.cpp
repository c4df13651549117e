/*
 * Replaces global allocation operators so that their blocks pass through malloc and free with a
 * tally. The new forms here end in Counted and the delete forms in Uncounted; the live total rises
 * and falls, while the allocation count just rises. Both are relaxed atomics: threads may allocate
 * at once, but a reader gets no ordering between the two values.
 */
#include "bench/HeapCounter.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::atomic<std::int64_t> Live{0};
std::atomic<std::uint64_t> Count{0};

void* Counted(std::size_t size) noexcept {
    // malloc(0) may return null, which operator new would report as a failed allocation.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block)
        return nullptr;
    Live.fetch_add(static_cast<std::int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
    Count.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void Uncounted(void* block) noexcept {
    if (!block)
        return;
    // The size has to be read before the free; it is the same measure that Counted added, so a
    // freed block leaves no remainder in Live.
    Live.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
    std::free(block);
}

}  // namespace

std::int64_t VELBenchHeap::LiveBytes() noexcept {
    return Live.load(std::memory_order_relaxed);
}
std::uint64_t VELBenchHeap::AllocationCount() noexcept {
    return Count.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size) {
    if (void* block = Counted(size))
        return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Counted(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Counted(size);
}
void operator delete(void* block) noexcept {
    Uncounted(block);
}
void operator delete[](void* block) noexcept {
    Uncounted(block);
}
void operator delete(void* block, std::size_t) noexcept {
    Uncounted(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    Uncounted(block);
}
