#include "platform/runtime/List.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

// First position (0-based) of each host object, for Locate on long lists.
struct VELListValVELBaseUnknown_var::HostIndex {
    using Position = std::pair<const VELBaseUnknown* const, int>;
    std::unordered_map<const VELBaseUnknown*, int, std::hash<const VELBaseUnknown*>,
                       std::equal_to<const VELBaseUnknown*>, VELStorageAllocator<Position>>
        FirstPosition;
};

namespace {

// Below this size a scan is cheaper than keeping an index.
constexpr int IndexThreshold = 32;

// The room a full list makes for `needed` entries: half as much again as it had, so that a list
// built by appends stays linear while the small lists of most containers waste little of it,
// and at least two more, so that a list of one to four entries is not moved at every append.
std::size_t GrownCapacity(std::size_t capacity, std::size_t needed) {
    return std::max(needed, capacity + std::max<std::size_t>(2, capacity / 2));
}

}  // namespace

VELListValVELBaseUnknown_var::VELListValVELBaseUnknown_var() = default;

VELListValVELBaseUnknown_var::VELListValVELBaseUnknown_var(
    const VELListValVELBaseUnknown_var& other) {
    Append(other);
}

VELListValVELBaseUnknown_var::VELListValVELBaseUnknown_var(
    VELListValVELBaseUnknown_var&& other) noexcept
    : Entries(std::move(other.Entries)), Index(std::move(other.Index)) {
    // What was derived from the other list no longer holds for it.
    ++other.Revisions;
}

VELListValVELBaseUnknown_var&
VELListValVELBaseUnknown_var::operator=(const VELListValVELBaseUnknown_var& other) {
    if (this != &other) {
        VELListValVELBaseUnknown_var copy(other);
        Entries.swap(copy.Entries);
        Changed();
    }
    return *this;
}

VELListValVELBaseUnknown_var&
VELListValVELBaseUnknown_var::operator=(VELListValVELBaseUnknown_var&& other) noexcept {
    if (this != &other) {
        Entries = std::move(other.Entries);
        Index = std::move(other.Index);
        ++Revisions;
        ++other.Revisions;
    }
    return *this;
}

VELListValVELBaseUnknown_var::~VELListValVELBaseUnknown_var() = default;

void VELListValVELBaseUnknown_var::ThrowOutsidePositions() {
    throw std::out_of_range("list position outside 1..Size");
}

const VELBaseUnknown* VELListValVELBaseUnknown_var::HostOf(const VELBaseUnknown_var& handle) {
    return handle ? handle->GetImpl(0) : nullptr;
}

void VELListValVELBaseUnknown_var::Changed() noexcept {
    Index.reset();
    ++Revisions;
}

// Keeps the index up to date with an appended entry; an index that cannot grow is dropped.
void VELListValVELBaseUnknown_var::Indexed(const VELBaseUnknown* host,
                                           int position) const noexcept {
    if (!Index || !host)
        return;
    try {
        Index->FirstPosition.emplace(host, position);
    } catch (const std::bad_alloc&) {
        Index.reset();
    }
}

// Releases the entries from position kept (0-based) on, each once the list no longer holds it,
// since releasing one may run code that reads this list.
void VELListValVELBaseUnknown_var::DropTail(std::size_t kept) noexcept {
    while (Entries.size() > kept) {
        Entry removed = std::move(Entries.back());
        Entries.pop_back();
    }
}

HRESULT VELListValVELBaseUnknown_var::Append(const VELBaseUnknown_var& handle) noexcept {
    const VELBaseUnknown* host = HostOf(handle);
    try {
        if (Entries.size() == Entries.capacity())
            Entries.reserve(GrownCapacity(Entries.capacity(), Entries.size() + 1));
        Entries.push_back(Entry{handle, host});
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    ++Revisions;
    Indexed(host, Size() - 1);
    return S_OK;
}

HRESULT VELListValVELBaseUnknown_var::Append(const VELListValVELBaseUnknown_var& list) noexcept {
    // The room is made first, so that the copies below cannot fail half-way; a list appended
    // to itself is read within its old size.
    const std::size_t added = list.Entries.size();
    if (VEL_FAILED(Reserve(static_cast<int>(added))))
        return E_OUTOFMEMORY;
    ++Revisions;
    for (std::size_t i = 0; i < added; ++i) {
        Entries.push_back(list.Entries[i]);
        Indexed(Entries.back().Host, Size() - 1);
    }
    return S_OK;
}

HRESULT VELListValVELBaseUnknown_var::Insert(int position,
                                             const VELBaseUnknown_var& handle) noexcept {
    if (VEL_FAILED(Append(handle)))
        return E_OUTOFMEMORY;
    if (position < 1 || position >= Size())
        return S_OK;
    Entries.MoveEarlier(Entries.size() - 1, static_cast<std::size_t>(position - 1));
    Changed();
    return S_OK;
}

HRESULT VELListValVELBaseUnknown_var::Grow(std::size_t count) noexcept {
    const std::size_t needed = Entries.size() + count;
    try {
        if (Entries.capacity() < needed)
            Entries.reserve(GrownCapacity(Entries.capacity(), needed));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

int VELListValVELBaseUnknown_var::Locate(const VELBaseUnknown_var& handle, int start) const {
    const VELBaseUnknown* host = HostOf(handle);
    if (!host)
        return 0;
    const int first = std::max(start, 1);
    if (Size() >= IndexThreshold) {
        if (!Index) {
            try {
                Index = std::make_unique<HostIndex>();
                Index->FirstPosition.reserve(Entries.size());
                for (int i = 0; i < Size(); ++i) {
                    if (Entries[static_cast<std::size_t>(i)].Host)
                        Index->FirstPosition.emplace(Entries[static_cast<std::size_t>(i)].Host, i);
                }
            } catch (const std::bad_alloc&) {
                Index.reset();
            }
        }
        if (Index) {
            auto found = Index->FirstPosition.find(host);
            if (found == Index->FirstPosition.end())
                return 0;
            if (found->second + 1 >= first)
                return found->second + 1;
        }
    }
    for (int i = first; i <= Size(); ++i) {
        if (Entries[static_cast<std::size_t>(i - 1)].Host == host)
            return i;
    }
    return 0;
}

int VELListValVELBaseUnknown_var::RemoveValue(const VELBaseUnknown_var& handle) {
    const VELBaseUnknown* host = HostOf(handle);
    if (!host)
        return 0;
    // The entries kept move to the front in their order, the removed ones to the back.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < Entries.size(); ++i) {
        if (Entries[i].Host == host)
            continue;
        if (kept != i)
            std::swap(Entries[kept], Entries[i]);
        ++kept;
    }
    if (kept == Entries.size())
        return 0;
    Changed();
    DropTail(kept);
    return 1;
}

void VELListValVELBaseUnknown_var::RemovePosition(int position) {
    if (position < 1 || position > Size())
        return;
    Entry removed = std::move(Entries[static_cast<std::size_t>(position - 1)]);
    Entries.erase(Entries.begin() + (position - 1));
    Changed();
}

HRESULT VELListValVELBaseUnknown_var::RemoveDuplicates() noexcept {
    std::size_t kept = 0;
    try {
        std::unordered_set<const VELBaseUnknown*, std::hash<const VELBaseUnknown*>,
                           std::equal_to<const VELBaseUnknown*>,
                           VELStorageAllocator<const VELBaseUnknown*>>
            seen;
        seen.reserve(Entries.size());
        VELStorageVector<bool> keep(Entries.size());
        for (std::size_t i = 0; i < Entries.size(); ++i)
            keep[i] = !Entries[i].Host || seen.insert(Entries[i].Host).second;
        for (std::size_t i = 0; i < Entries.size(); ++i) {
            if (!keep[i])
                continue;
            if (kept != i)
                std::swap(Entries[kept], Entries[i]);
            ++kept;
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (kept == Entries.size())
        return S_OK;
    Changed();
    // Each removed entry repeats a kept one, so releasing it never destroys its object.
    DropTail(kept);
    return S_OK;
}

namespace {

// The one sort of every list, over its entries or over entries paired with their keys. The
// first `sorted` items are known to be in order. S_OK, and moved tells whether any item moved;
// when only the last one was out of place and landed is given, it receives that item's new
// position, and that case cannot fail (the room it may make before the items is only used
// when it can be had). E_OUTOFMEMORY leaves the order as it was. The comparison must not
// change the items.
template <class Items, class Before>
HRESULT SortItems(Items& items, Before before, std::size_t sorted, int* landed, bool& moved) {
    moved = false;
    const std::size_t size = items.size();
    while (sorted < size && !before(items[sorted], items[sorted - 1]))
        ++sorted;
    if (sorted == size)
        return S_OK;
    // The common case: a sorted list with a few entries appended. Insert each of them with a
    // binary search, which stays within bounds whatever the comparison answers.
    constexpr std::size_t FewAppended = 8;
    if (size - sorted <= FewAppended) {
        moved = true;
        for (std::size_t next = sorted; next < size; ++next) {
            std::size_t low = 0;
            std::size_t high = next;
            while (low < high) {
                const std::size_t middle = low + (high - low) / 2;
                if (before(items[next], items[middle]))
                    high = middle;
                else
                    low = middle + 1;
            }
            if (low < next)
                items.MoveEarlier(next, low);
            if (landed)
                *landed = static_cast<int>(low) + 1;
        }
        return S_OK;
    }
    // Otherwise a bottom-up merge sort: every step compares two entries within bounds, so an
    // inconsistent comparison (a NaN area) gives some order, never a crash.
    Items buffer;
    try {
        buffer.resize(size);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    moved = true;
    for (std::size_t width = 1; width < size; width *= 2) {
        for (std::size_t left = 0; left < size; left += 2 * width) {
            const std::size_t middle = std::min(left + width, size);
            const std::size_t right = std::min(left + 2 * width, size);
            std::size_t a = left;
            std::size_t b = middle;
            std::size_t out = left;
            while (a < middle && b < right)
                buffer[out++] = std::move(before(items[b], items[a]) ? items[b++] : items[a++]);
            while (a < middle)
                buffer[out++] = std::move(items[a++]);
            while (b < right)
                buffer[out++] = std::move(items[b++]);
        }
        items.swap(buffer);
    }
    return S_OK;
}

}  // namespace

HRESULT VELListValVELBaseUnknown_var::QuickSort(Comparison comparison) {
    if (!comparison || Entries.size() < 2)
        return S_OK;
    return SortFrom(comparison, 1, nullptr);
}

int VELListValVELBaseUnknown_var::SortLastEntry(Comparison comparison) {
    int position = Size();
    if (comparison && Entries.size() >= 2)
        SortFrom(comparison, Entries.size() - 1, &position);
    return position;
}

int VELListValVELBaseUnknown_var::SortLastEntryByKey(Key key, KeyOrder order) {
    int position = Size();
    if (!key || Entries.size() < 2)
        return position;
    // Sorting only the last entry compares it, always as the first of the two, with others.
    const double lastKey = key(Entries.back().Handle);
    const auto before = [&](const Entry&, const Entry& other) {
        const double otherKey = key(other.Handle);
        return order == KeyOrder::Increasing ? lastKey < otherKey : lastKey > otherKey;
    };
    bool moved = false;
    SortItems(Entries, before, Entries.size() - 1, &position, moved);
    if (moved)
        Changed();
    return position;
}

HRESULT VELListValVELBaseUnknown_var::SortFrom(Comparison comparison, std::size_t sorted,
                                               int* landed) {
    auto before = [comparison](Entry& a, Entry& b) { return comparison(&a.Handle, &b.Handle) < 0; };
    bool moved = false;
    const HRESULT rc = SortItems(Entries, before, sorted, landed, moved);
    if (moved)
        Changed();
    return rc;
}

HRESULT VELListValVELBaseUnknown_var::SortByKey(Key key, KeyOrder order) {
    if (!key || Entries.size() < 2)
        return S_OK;
    struct Keyed {
        double Key = 0.0;
        Entry Item;
    };
    VELFrontRoomVector<Keyed> keyed;
    try {
        keyed.resize(Entries.size());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Every key is read before any entry leaves the list, since reading one may run host code.
    for (std::size_t i = 0; i < Entries.size(); ++i)
        keyed[i].Key = key(Entries[i].Handle);
    for (std::size_t i = 0; i < Entries.size(); ++i)
        keyed[i].Item = std::move(Entries[i]);
    const auto before = [order](const Keyed& a, const Keyed& b) {
        return order == KeyOrder::Increasing ? a.Key < b.Key : a.Key > b.Key;
    };
    bool moved = false;
    const HRESULT rc = SortItems(keyed, before, 1, nullptr, moved);
    for (std::size_t i = 0; i < Entries.size(); ++i)
        Entries[i] = std::move(keyed[i].Item);
    if (moved)
        Changed();
    return rc;
}

void VELListValVELBaseUnknown_var::RemoveAll() noexcept {
    VELFrontRoomVector<Entry> removed;
    removed.swap(Entries);
    Changed();
}
