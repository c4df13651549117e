// VELFrontRoomVector: the storage of a list's entries, a vector that can also keep room before
// its first element, so that an element moved to near the front shifts the few elements ahead
// of it instead of all those behind it.
//
// A container's list of child containers is kept in increasing area, and a whole-view docking
// inserts the largest first: each new sibling goes to the front. With the room, a view that
// receives many sibling containers makes a constant number of moves per insertion instead of one
// per entry. The room is made only for long lists, and only once an element goes to the front
// half, so that the small lists of most containers stay compact.
//
// The count, the room and the front sit in the block before the slots, so that the vector is
// one pointer, null while it has no room: every container has two lists. The block comes from
// runtime storage; growth throws std::bad_alloc as a standard vector does. MoveEarlier cannot
// fail: without room it shifts the elements behind.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/runtime/Allocator.h"

template <class T> class VELFrontRoomVector {
    // Aligned for T too, so that the slots right after it are (pointers may be narrower than
    // the elements).
    struct alignas(T) alignas(std::size_t) Header {
        std::size_t Size;
        std::size_t Room;   // slots in the block
        std::size_t Front;  // slots before the first element
    };
    static_assert(alignof(T) <= VELAllocator::BlockAlignment &&
                  std::is_nothrow_move_constructible_v<T> && std::is_nothrow_move_assignable_v<T>);

public:
    VELFrontRoomVector() = default;
    VELFrontRoomVector(const VELFrontRoomVector&) = delete;
    VELFrontRoomVector& operator=(const VELFrontRoomVector&) = delete;
    VELFrontRoomVector(VELFrontRoomVector&& other) noexcept
        : Stored(std::exchange(other.Stored, nullptr)) {}
    VELFrontRoomVector& operator=(VELFrontRoomVector&& other) noexcept {
        if (this != &other) {
            // The old elements are let go once the new ones are in place: releasing one may
            // run code that reads this vector.
            VELFrontRoomVector released(std::move(*this));
            Stored = std::exchange(other.Stored, nullptr);
        }
        return *this;
    }
    ~VELFrontRoomVector() {
        if (!Stored)
            return;
        std::destroy(begin(), end());
        Free(Stored);
    }

    std::size_t size() const noexcept { return Stored ? Stored->Size : 0; }
    // Slots from the first element on.
    std::size_t capacity() const noexcept { return Stored ? Stored->Room - Stored->Front : 0; }
    void reserve(std::size_t count) {
        if (count > capacity())
            Relocate(Stored ? Stored->Front : 0, (Stored ? Stored->Front : 0) + count);
    }
    void resize(std::size_t count) {
        reserve(count);
        while (size() > count)
            pop_back();
        while (size() < count) {
            ::new (static_cast<void*>(end())) T();
            ++Stored->Size;
        }
    }

    T* begin() noexcept { return Stored ? Slots() + Stored->Front : nullptr; }
    T* end() noexcept { return begin() + size(); }
    T& operator[](std::size_t i) noexcept { return begin()[i]; }
    const T& operator[](std::size_t i) const noexcept { return Slots()[Stored->Front + i]; }
    T& back() noexcept { return begin()[size() - 1]; }

    void push_back(T value) {
        if (size() == capacity())
            reserve(std::max(size() + 1, capacity() + capacity() / 2));
        ::new (static_cast<void*>(end())) T(std::move(value));
        ++Stored->Size;
    }
    void pop_back() noexcept {
        std::destroy_at(end() - 1);
        --Stored->Size;
    }
    void erase(T* at) noexcept {
        std::move(at + 1, end(), at);
        pop_back();
    }
    void swap(VELFrontRoomVector& other) noexcept { std::swap(Stored, other.Stored); }

    // Moves the element at `from` to `to` (to < from), the elements in between one step back,
    // in the order of the elements kept. The room is used when the elements ahead of `to` and
    // those behind `from`, which close its slot, are fewer than those in between.
    void MoveEarlier(std::size_t from, std::size_t to) noexcept {
        T* first = begin();
        T moving = std::move(first[from]);
        const std::size_t behind = size() - 1 - from;
        if (to + behind >= from - to || !(Stored->Front > 0 || MakeFrontRoom())) {
            std::move_backward(first + to, first + from, first + from + 1);
            first[to] = std::move(moving);
            return;
        }
        first = begin();
        // The elements ahead of `to` step forward into the room; those behind `from` close its
        // slot, and the last slot empties.
        ::new (static_cast<void*>(first - 1)) T(std::move(to == 0 ? moving : first[0]));
        if (to > 0) {
            std::move(first + 1, first + to, first);
            first[to - 1] = std::move(moving);
        }
        std::move(first + from + 1, end(), first + from);
        std::destroy_at(end() - 1);
        --Stored->Front;
    }

private:
    // Lists shorter than this shift their elements: a shift of a few costs less than the room.
    static constexpr std::size_t RoomFrom = 64;

    T* Slots() const noexcept {
        return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(Stored) + sizeof(Header));
    }
    static std::size_t BlockBytes(std::size_t room) noexcept {
        return sizeof(Header) + room * sizeof(T);
    }
    static void Free(Header* block) noexcept {
        VELAllocator::Free(block, BlockBytes(block->Room), VELAllocator::Kind::Storage);
    }

    // Moves the elements to a new block of `room` slots, `front` of them before the first.
    void Relocate(std::size_t front, std::size_t room) {
        if (room > (std::numeric_limits<std::size_t>::max() - sizeof(Header)) / sizeof(T))
            throw std::bad_alloc();
        void* block = VELAllocator::Allocate(BlockBytes(room), VELAllocator::Kind::Storage);
        if (!block)
            throw std::bad_alloc();
        auto* header = ::new (block) Header{size(), room, front};
        T* target =
            reinterpret_cast<T*>(static_cast<unsigned char*>(block) + sizeof(Header)) + front;
        Header* old = Stored;
        if (old) {
            std::uninitialized_move(begin(), end(), target);
            std::destroy(begin(), end());
        }
        Stored = header;
        if (old)
            Free(old);
    }

    // Room before the elements, half as much as there are; false when the list is short or the
    // storage cannot be had.
    bool MakeFrontRoom() noexcept {
        const std::size_t count = size();
        if (count < RoomFrom)
            return false;
        try {
            Relocate(count / 2, count / 2 + capacity());
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    Header* Stored = nullptr;
};
