// VELListValVELBaseUnknown_var: a list of handles, indexed from 1.
//
// Entries compare by host object: two handles are equal when they lead to the same host
// object, whatever interface each holds. A null entry equals nothing, not even another null.
//
// Decisions of this runtime:
// - RemoveValue removes every entry equal to the value, so that no stale duplicate survives.
// - QuickSort is a correct sort that tolerates inconsistent comparisons (NaN areas); on a
//   list that is sorted but for a few appended entries it makes a linear number of
//   comparisons. Entries that compare equal keep no defined order.
// - Indexing outside 1..Size throws std::out_of_range.
// - The entries live in runtime storage (StorageAllocator.h). An operation that needs more of
//   it and cannot have it answers E_OUTOFMEMORY and leaves the list as it was; a copy that
//   cannot be allocated is empty; Locate falls back to a scan. No operation throws for want of
//   memory.
//
//   VELListValVELBaseUnknown_var children;
//   children.Append(child);
//   int at = children.Locate(otherHandleOfChild);   // 1
#pragma once

#include <cstdint>
#include <memory>

#include "platform/runtime/FrontRoomVector.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Result.h"
#include "platform/runtime/StorageAllocator.h"

class VELListValVELBaseUnknown_var {
public:
    using Comparison = int (*)(VELBaseUnknown_var* a, VELBaseUnknown_var* b);
    using Key = double (*)(const VELBaseUnknown_var& entry);
    enum class KeyOrder { Increasing, Decreasing };

    VELListValVELBaseUnknown_var();
    VELListValVELBaseUnknown_var(const VELListValVELBaseUnknown_var& other);
    VELListValVELBaseUnknown_var(VELListValVELBaseUnknown_var&& other) noexcept;
    VELListValVELBaseUnknown_var& operator=(const VELListValVELBaseUnknown_var& other);
    VELListValVELBaseUnknown_var& operator=(VELListValVELBaseUnknown_var&& other) noexcept;
    ~VELListValVELBaseUnknown_var();

    int Size() const noexcept { return static_cast<int>(Entries.size()); }
    // Inline: the walks and sorts index their lists at every step.
    const VELBaseUnknown_var& operator[](int position) const {
        if (position < 1 || position > Size())
            ThrowOutsidePositions();
        return Entries[static_cast<std::size_t>(position - 1)].Handle;
    }

    // Appends without looking for duplicates. S_OK; E_OUTOFMEMORY appends nothing.
    HRESULT Append(const VELBaseUnknown_var& handle) noexcept;
    HRESULT Append(const VELListValVELBaseUnknown_var& list) noexcept;
    // Puts the handle at position, the entries from there on one step back; a position outside
    // 1..Size appends. S_OK; E_OUTOFMEMORY inserts nothing.
    HRESULT Insert(int position, const VELBaseUnknown_var& handle) noexcept;
    // Makes room for `count` more entries, so that as many appends cannot fail. S_OK;
    // E_OUTOFMEMORY leaves the list as it was.
    HRESULT Reserve(int count) noexcept {
        return count <= 0 || Entries.capacity() - Entries.size() >= static_cast<std::size_t>(count)
                   ? S_OK
                   : Grow(static_cast<std::size_t>(count));
    }
    // The first position from start on whose entry is the same host object, else 0.
    int Locate(const VELBaseUnknown_var& handle, int start = 1) const;
    // Removes every entry equal to the handle; nonzero when one was removed.
    int RemoveValue(const VELBaseUnknown_var& handle);
    // Removes the entry at position and closes the gap; a position outside 1..Size does nothing.
    void RemovePosition(int position);
    // Keeps the first of equal entries, in their order. S_OK; E_OUTOFMEMORY removes nothing.
    HRESULT RemoveDuplicates() noexcept;
    // Sorts so that a comes before b when comparison(a, b) is negative. S_OK; E_OUTOFMEMORY
    // leaves the order as it was. Here and in SortLastEntry, the comparison must not change the
    // list.
    HRESULT QuickSort(Comparison comparison);
    // The same as QuickSort for a list whose entries but the last are known to be in order
    // (no entry before the one ahead of it), with about log2(Size) comparisons instead of a
    // pass over the list; it cannot fail. Answers the last entry's new position.
    int SortLastEntry(Comparison comparison);
    // SortLastEntry with the comparison by keys of SortByKey, the last entry's key read once
    // and the key of each entry it is compared with at that comparison; the key must not
    // change the list.
    int SortLastEntryByKey(Key key, KeyOrder order);
    // The same as QuickSort with a comparison that orders two entries by their keys as
    // numbers (a NaN key orders neither way), with each entry's key read once instead of at
    // every comparison. S_OK; E_OUTOFMEMORY leaves the order as it was.
    HRESULT SortByKey(Key key, KeyOrder order);
    void RemoveAll() noexcept;
    // Changes with every change of the entries or their order (appends included), so that a
    // caller can tell whether what it derived from the list still holds.
    std::uint64_t Revision() const noexcept { return Revisions; }

private:
    struct Entry {
        VELBaseUnknown_var Handle;
        const VELBaseUnknown* Host = nullptr;  // Handle's host object, read once when appended
    };
    struct HostIndex;

    static const VELBaseUnknown* HostOf(const VELBaseUnknown_var& handle);
    void Changed() noexcept;
    void Indexed(const VELBaseUnknown* host, int position) const noexcept;
    void DropTail(std::size_t kept) noexcept;
    // Reserve's slow path: makes room for `count` more entries.
    HRESULT Grow(std::size_t count) noexcept;
    HRESULT SortFrom(Comparison comparison, std::size_t sorted, int* landed);

    [[noreturn]] static void ThrowOutsidePositions();

    VELFrontRoomVector<Entry> Entries;
    // Built on demand for Locate on long lists; dropped by any change but an append.
    mutable std::unique_ptr<HostIndex> Index;
    std::uint64_t Revisions = 0;
};
