// VELStorageAllocator: the standard-library allocator of the runtime's containers (lists,
// collections, a host object's table of forwarding and extension objects) and of the host's
// undo session. It draws from VELAllocator, so that fault injection reaches their growth.
//
// A failed allocation throws std::bad_alloc, as the standard containers require. No such
// exception leaves a container's operation: each one that can grow catches it and answers
// E_OUTOFMEMORY (or its documented fallback), leaving the container as it was.
//
//   VELStorageVector<int> values;
//   try { values.push_back(1); } catch (const std::bad_alloc&) { return E_OUTOFMEMORY; }
#pragma once

#include <cstddef>
#include <limits>
#include <new>
#include <vector>

#include "platform/runtime/Allocator.h"

template <class T> class VELStorageAllocator {
    static_assert(alignof(T) <= VELAllocator::BlockAlignment,
                  "the runtime allocator aligns its blocks to BlockAlignment only");

public:
    using value_type = T;

    VELStorageAllocator() noexcept = default;
    template <class U> VELStorageAllocator(const VELStorageAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_alloc();
        void* block = VELAllocator::Allocate(count * sizeof(T), VELAllocator::Kind::Storage);
        if (!block)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t count) noexcept {
        VELAllocator::Free(block, count * sizeof(T), VELAllocator::Kind::Storage);
    }

    template <class U>
    friend bool operator==(const VELStorageAllocator&, const VELStorageAllocator<U>&) noexcept {
        return true;
    }
};

template <class T> using VELStorageVector = std::vector<T, VELStorageAllocator<T>>;
