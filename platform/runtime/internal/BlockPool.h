// VELBlockPool: the runtime allocator's store of small blocks (runtime objects up to a few
// hundred bytes), without the C allocator's per-block header and rounding. Private to the
// object runtime.
//
// Blocks are cut in allocation order from slabs drawn from the C allocator, so that the objects
// made one after the other (a forwarding object and its extension) lie side by side. A freed
// block is kept on a list of its size and given to the next request of that size. A slab whose
// blocks are all free goes back to the C allocator at once: the pool keeps no memory that no
// live block needs beyond the unused tail of its slabs.
//
//   if (VELBlockPool::Serves(size)) block = VELBlockPool::Allocate(size);
//   ...
//   VELBlockPool::Free(block, size);   // the same size as asked
#pragma once

#include <cstddef>

#include "platform/runtime/Allocator.h"

namespace VELBlockPool {

// Blocks are multiples of this size, and aligned to it.
inline constexpr std::size_t Granule = VELAllocator::BlockAlignment;
inline constexpr std::size_t SmallestBlock = 24;
inline constexpr std::size_t LargestBlock = 512;

// Whether requests of this size are served here; other sizes go to the C allocator.
constexpr bool Serves(std::size_t size) noexcept {
    return size >= SmallestBlock && size <= LargestBlock;
}

// A block of at least size bytes (a size Serves), or null when no slab can be had.
void* Allocate(std::size_t size) noexcept;
// Gives back a block of Allocate(size).
void Free(void* block, std::size_t size) noexcept;

// Slabs drawn from the C allocator and not yet given back.
std::size_t SlabCount() noexcept;

}  // namespace VELBlockPool
