// The allocator of runtime objects, with live counters and fault injection for tests.
//
// Every runtime object (anything derived from VELBaseUnknown), every meta-class and the storage
// of the runtime's containers is allocated here. An allocation may fail and give null; callers
// test it. Runtime objects of up to 512 bytes are cut from slabs of the C allocator without a
// header each (a symbol's forwarding objects and adapters cost their own size); a slab goes
// back as soon as none of its blocks is in use. Container storage and meta-classes are blocks
// of the C allocator. Every block is aligned to BlockAlignment, and Free is given the size that
// Allocate was. Tests use the fault-injection control to make the Nth allocation from now
// fail, once or from then on:
//
//   VELAllocator::FailAfter(3, VELAllocator::FailOnce);  // allocations 1-3 succeed, 4 fails
//   VELAllocator::FailStorageAfter(0, VELAllocator::FailFromThenOn);  // no container grows
#pragma once

#include <cstddef>
#include <cstdint>

namespace VELAllocator {

enum class Kind : std::uint8_t {
    Object,     // a runtime object; counted as live until freed
    Permanent,  // a meta-class or other object that lives until the process ends
    Storage,    // the storage of a container (StorageAllocator.h); counted in LiveStorageBytes
};

inline constexpr std::size_t BlockAlignment = 8;

enum FailureMode : std::uint8_t { FailOnce, FailFromThenOn };

// Gives null when the allocation fails (injected, or out of memory).
void* Allocate(std::size_t size, Kind kind) noexcept;
void Free(void* block, std::size_t size, Kind kind) noexcept;

// Live runtime objects and their bytes (Kind::Object only).
std::int64_t LiveObjects() noexcept;
std::int64_t LiveBytes() noexcept;
// Bytes of container storage (Kind::Storage) not yet freed.
std::int64_t LiveStorageBytes() noexcept;
// Every allocation attempt since the process started, of either kind.
std::uint64_t AllocationCount() noexcept;
// How many failures were injected since the process started.
std::uint64_t InjectedFailures() noexcept;
// Slabs of small blocks taken from the C allocator and not yet given back.
std::size_t HeldSlabs() noexcept;

// The next `succeeding` allocations of objects (Object and Permanent) succeed; the one after
// fails (and, with FailFromThenOn, every one after it too) until ClearFailure.
void FailAfter(std::uint64_t succeeding, FailureMode mode) noexcept;
// The same for the allocations of container storage (Kind::Storage), counted on their own, so
// that a test can fail a container's growth without moving the failure points of objects.
void FailStorageAfter(std::uint64_t succeeding, FailureMode mode) noexcept;
// Disarms both.
void ClearFailure() noexcept;

}  // namespace VELAllocator
