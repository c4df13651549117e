// VELRawCollPV and VELRawColldouble: plain collections of pointers and of doubles, indexed
// from 1. They own nothing: whoever puts a counted pointer in releases it before RemoveAll.
//
//   VELRawColldouble ids(0);
//   description->GetPointIds(ids);
//   for (int i = 1; i <= ids.Size(); ++i) use(ids[i]);
#pragma once

#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "platform/runtime/Allocator.h"
#include "platform/runtime/Result.h"

namespace VELCollec {
// What RemoveAll does with the storage: keep it for reuse, or give it back.
enum MemoryHandling { KeepAllocation = 0, ReleaseAllocation = 1 };
}  // namespace VELCollec

// The values live in runtime storage (VELAllocator::Kind::Storage): an Append that cannot have
// more of it answers E_OUTOFMEMORY and appends nothing, a copy that cannot be allocated is
// empty, and the initial size is only a hint. Nothing throws for want of memory. The count and
// room sit in the block before the values, so that a collection is one pointer, null while it
// has no room.
template <class T> class VELRawCollection {
    static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= VELAllocator::BlockAlignment);

public:
    explicit VELRawCollection(int initialSize = 0) noexcept {
        if (initialSize > 0)
            Reserve(static_cast<std::size_t>(initialSize));
    }
    VELRawCollection(const VELRawCollection& other) noexcept { CopyFrom(other); }
    VELRawCollection(VELRawCollection&& other) noexcept
        : Stored(std::exchange(other.Stored, nullptr)) {}
    VELRawCollection& operator=(const VELRawCollection& other) noexcept {
        if (this != &other) {
            if (Stored)
                Stored->Size = 0;
            CopyFrom(other);
        }
        return *this;
    }
    VELRawCollection& operator=(VELRawCollection&& other) noexcept {
        if (this != &other) {
            Release();
            Stored = std::exchange(other.Stored, nullptr);
        }
        return *this;
    }
    ~VELRawCollection() { Release(); }

    int Size() const noexcept { return Stored ? static_cast<int>(Stored->Size) : 0; }
    HRESULT Append(T value) noexcept {
        const std::size_t room = Room();
        if (static_cast<std::size_t>(Size()) == room && !Reserve(room ? 2 * room : 1))
            return E_OUTOFMEMORY;
        Values()[Stored->Size++] = value;
        return S_OK;
    }
    T& operator[](int position) { return Values()[Checked(position)]; }
    const T& operator[](int position) const { return Values()[Checked(position)]; }
    void RemoveAll(VELCollec::MemoryHandling handling = VELCollec::ReleaseAllocation) noexcept {
        if (handling == VELCollec::ReleaseAllocation) {
            Release();
            return;
        }
        if (Stored)
            Stored->Size = 0;
    }

private:
    struct Header {
        std::size_t Size;
        std::size_t Room;
    };

    static constexpr std::size_t BlockBytes(std::size_t room) noexcept {
        return sizeof(Header) + room * sizeof(T);
    }
    T* Values() const noexcept {
        return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(Stored) + sizeof(Header));
    }
    std::size_t Room() const noexcept { return Stored ? Stored->Room : 0; }
    // Moves the values to a block with room for `room` of them; false, changing nothing, when
    // it cannot be had.
    bool Reserve(std::size_t room) noexcept {
        if (room > (std::numeric_limits<std::size_t>::max() - sizeof(Header)) / sizeof(T))
            return false;
        void* block = VELAllocator::Allocate(BlockBytes(room), VELAllocator::Kind::Storage);
        if (!block)
            return false;
        auto* header = ::new (block) Header{static_cast<std::size_t>(Size()), room};
        Header* old = Stored;
        Stored = header;
        if (old) {
            std::memcpy(Values(), reinterpret_cast<unsigned char*>(old) + sizeof(Header),
                        old->Size * sizeof(T));
            VELAllocator::Free(old, BlockBytes(old->Room), VELAllocator::Kind::Storage);
        }
        return true;
    }
    void Release() noexcept {
        if (Stored)
            VELAllocator::Free(Stored, BlockBytes(Stored->Room), VELAllocator::Kind::Storage);
        Stored = nullptr;
    }
    // Into an empty collection.
    void CopyFrom(const VELRawCollection& other) noexcept {
        const std::size_t count = static_cast<std::size_t>(other.Size());
        if (count == 0 || (Room() < count && !Reserve(count)))
            return;
        std::memcpy(Values(), other.Values(), count * sizeof(T));
        Stored->Size = count;
    }
    std::size_t Checked(int position) const {
        if (position < 1 || position > Size())
            throw std::out_of_range("collection position outside 1..Size");
        return static_cast<std::size_t>(position - 1);
    }

    Header* Stored = nullptr;
};

using VELRawCollPV = VELRawCollection<void*>;
using VELRawColldouble = VELRawCollection<double>;
