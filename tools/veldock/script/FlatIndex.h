// A hash index over the entries of an array the caller keeps: it maps a key to the position of
// the entry that has it, and holds nothing but positions and hashes, in one flat table probed in
// place. The caller says how to read an entry's key, so a name or a pointer is stored once, in
// its entry. A million entries cost 16 MB of table and no allocation each, where a node-based
// map allocates a node per entry and misses the cache once more on every lookup.
//
//   FlatIndex<std::string_view> byName;
//   const auto nameOf = [&](std::uint32_t at) { return std::string_view(objects[at].Name); };
//   byName.Insert("main", 0, nameOf);
//   std::uint32_t at = byName.Find("main", nameOf);   // FlatIndex<...>::None when absent
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace veldock {

template <class Key, class Hasher = std::hash<Key>> class FlatIndex {
public:
    static constexpr std::uint32_t None = std::numeric_limits<std::uint32_t>::max();

    std::size_t Size() const noexcept { return Count; }

    // Room for this many entries in all without the table growing.
    void Reserve(std::size_t entries) {
        if (Capacity(Slots.size()) < entries)
            Rehash(SlotsFor(entries));
    }

    // The position of the entry whose key is key, or None.
    template <class KeyOf> std::uint32_t Find(const Key& key, const KeyOf& keyOf) const {
        if (Slots.empty())
            return None;
        const std::uint32_t hash = HashOf(key);
        for (std::size_t at = hash & Mask();; at = (at + 1) & Mask()) {
            const Slot& slot = Slots[at];
            if (slot.Position == None)
                return None;
            if (slot.Hash == hash && keyOf(slot.Position) == key)
                return slot.Position;
        }
    }

    // Files position under key, which the index must not hold yet.
    void Insert(const Key& key, std::uint32_t position) {
        if (Count + 1 > Capacity(Slots.size()))
            Rehash(SlotsFor(2 * (Count + 1)));
        Place(Slot{HashOf(key), position});
        ++Count;
    }

    // Files position under key unless the index holds key already, in one probe; true when
    // it was filed.
    template <class KeyOf>
    bool InsertNew(const Key& key, std::uint32_t position, const KeyOf& keyOf) {
        if (Count + 1 > Capacity(Slots.size()))
            Rehash(SlotsFor(2 * (Count + 1)));
        const std::uint32_t hash = HashOf(key);
        std::size_t at = hash & Mask();
        for (; Slots[at].Position != None; at = (at + 1) & Mask())
            if (Slots[at].Hash == hash && keyOf(Slots[at].Position) == key)
                return false;
        Slots[at] = Slot{hash, position};
        ++Count;
        return true;
    }

    // Takes key's entry out; nothing when it holds none.
    template <class KeyOf> void Erase(const Key& key, const KeyOf& keyOf) {
        if (Slots.empty())
            return;
        const std::uint32_t hash = HashOf(key);
        std::size_t at = hash & Mask();
        for (;; at = (at + 1) & Mask()) {
            const Slot& slot = Slots[at];
            if (slot.Position == None)
                return;
            if (slot.Hash == hash && keyOf(slot.Position) == key)
                break;
        }
        // Moves back every later slot of the run that may sit in the emptied one, so that a
        // probe never stops at a hole before its entry.
        for (std::size_t next = (at + 1) & Mask(); Slots[next].Position != None;
             next = (next + 1) & Mask()) {
            const std::size_t home = Slots[next].Hash & Mask();
            if (((next - home) & Mask()) >= ((next - at) & Mask())) {
                Slots[at] = Slots[next];
                at = next;
            }
        }
        Slots[at] = Slot{};
        --Count;
    }

private:
    struct Slot {
        std::uint32_t Hash = 0;
        std::uint32_t Position = None;
    };

    // At most seven entries in eight slots keeps the probes short.
    static std::size_t Capacity(std::size_t slots) { return slots / 8 * 7; }

    static std::size_t SlotsFor(std::size_t entries) {
        std::size_t slots = 16;
        while (Capacity(slots) < entries)
            slots *= 2;
        return slots;
    }

    // The key's hash, mixed so that pointers and small integers spread over the low bits.
    static std::uint32_t HashOf(const Key& key) {
        const std::uint64_t mixed =
            static_cast<std::uint64_t>(Hasher{}(key)) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::uint32_t>(mixed >> 32);
    }

    std::size_t Mask() const noexcept { return Slots.size() - 1; }

    void Place(Slot slot) {
        std::size_t at = slot.Hash & Mask();
        while (Slots[at].Position != None)
            at = (at + 1) & Mask();
        Slots[at] = slot;
    }

    void Rehash(std::size_t slots) {
        std::vector<Slot> old(slots);
        old.swap(Slots);
        for (const Slot& slot : old)
            if (slot.Position != None)
                Place(slot);
    }

    std::vector<Slot> Slots;
    std::size_t Count = 0;
};

}  // namespace veldock
