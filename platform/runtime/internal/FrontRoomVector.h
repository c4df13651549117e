// VELFrontRoomVector: the storage of a list's entries, a vector that can also keep room before
// its first element, so that an element moved to near the front shifts the few elements ahead
// of it instead of all those behind it.
//
// A container's list of child containers is kept in increasing area, and a whole-view docking
// inserts the largest first: each new sibling goes to the front. With the room, a view that
// receives many sibling containers makes a constant number of moves per insertion instead of one
// per entry. The room is made only for long lists, and only once an element goes to the front
// half, so that the small lists of most containers stay as compact as a plain vector.
//
// Growth draws from runtime storage and throws std::bad_alloc as a vector does; MoveEarlier
// cannot fail (without room it shifts the elements behind).
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/runtime/StorageAllocator.h"

template <class T>
class VELFrontRoomVector {
public:
    VELFrontRoomVector() = default;
    VELFrontRoomVector(const VELFrontRoomVector&) = delete;
    VELFrontRoomVector& operator=(const VELFrontRoomVector&) = delete;
    VELFrontRoomVector(VELFrontRoomVector&& other) noexcept
        : Slots(std::move(other.Slots)), Front(std::exchange(other.Front, 0)) {
        other.Slots.clear();
    }
    VELFrontRoomVector& operator=(VELFrontRoomVector&& other) noexcept {
        if (this != &other) {
            VELStorageVector<T> released(std::move(Slots));
            Slots = std::move(other.Slots);
            Front = std::exchange(other.Front, 0);
            other.Slots.clear();
        }
        return *this;
    }

    std::size_t size() const noexcept { return Slots.size() - Front; }
    std::size_t capacity() const noexcept { return Slots.capacity() - Front; }
    void reserve(std::size_t count) { Slots.reserve(Front + count); }
    void resize(std::size_t count) { Slots.resize(Front + count); }

    T& operator[](std::size_t i) noexcept { return Slots[Front + i]; }
    const T& operator[](std::size_t i) const noexcept { return Slots[Front + i]; }
    T* begin() noexcept { return Slots.data() + Front; }
    T* end() noexcept { return Slots.data() + Slots.size(); }
    T& back() noexcept { return Slots.back(); }

    void push_back(const T& value) { Slots.push_back(value); }
    void push_back(T&& value) { Slots.push_back(std::move(value)); }
    void pop_back() noexcept { Slots.pop_back(); }
    void erase(T* at) { Slots.erase(Slots.begin() + (at - Slots.data())); }
    void swap(VELFrontRoomVector& other) noexcept {
        Slots.swap(other.Slots);
        std::swap(Front, other.Front);
    }

    // Moves the element at `from` to `to` (to < from), the elements in between one step back,
    // in the order of the elements kept.
    void MoveEarlier(std::size_t from, std::size_t to) noexcept {
        if (to < from - to && (Front > 0 || MakeFrontRoom())) {
            // The elements ahead of `to` step forward into the room; the last slot empties.
            const std::size_t first = Front;
            --Front;
            T moving = std::move(Slots[first + from]);
            std::move(Slots.begin() + static_cast<std::ptrdiff_t>(first),
                      Slots.begin() + static_cast<std::ptrdiff_t>(first + to),
                      Slots.begin() + static_cast<std::ptrdiff_t>(Front));
            Slots[Front + to] = std::move(moving);
            // The elements behind `from` close its slot (none when it was the last).
            std::move(Slots.begin() + static_cast<std::ptrdiff_t>(first + from + 1), Slots.end(),
                      Slots.begin() + static_cast<std::ptrdiff_t>(first + from));
            Slots.pop_back();
            return;
        }
        T moving = std::move((*this)[from]);
        std::move_backward(begin() + to, begin() + from, begin() + from + 1);
        (*this)[to] = std::move(moving);
    }

private:
    // Lists shorter than this shift their elements: a shift of a few costs less than the room.
    static constexpr std::size_t RoomFrom = 64;

    // Room before the elements, half as much as there are, in new storage; false when the list
    // is short or the storage cannot be had.
    bool MakeFrontRoom() noexcept {
        const std::size_t count = size();
        if (count < RoomFrom)
            return false;
        const std::size_t room = count / 2;
        try {
            VELStorageVector<T> moved;
            moved.reserve(room + Slots.capacity());
            moved.resize(room);
            for (T& element : Slots)
                moved.push_back(std::move(element));
            Slots.swap(moved);
        } catch (const std::bad_alloc&) {
            return false;
        }
        Front = room;
        return true;
    }

    VELStorageVector<T> Slots;
    std::size_t Front = 0;  // slots before the first element
};
