#include "platform/runtime/List.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

// First position (0-based) of each host object, for Locate on long lists.
struct VELListValVELBaseUnknown_var::HostIndex {
    std::unordered_map<const VELBaseUnknown*, int> FirstPosition;
};

namespace {

// Below this size a scan is cheaper than keeping an index.
constexpr int IndexThreshold = 32;

}  // namespace

VELListValVELBaseUnknown_var::VELListValVELBaseUnknown_var() = default;

VELListValVELBaseUnknown_var::VELListValVELBaseUnknown_var(const VELListValVELBaseUnknown_var& other)
    : Entries(other.Entries) {}

VELListValVELBaseUnknown_var::VELListValVELBaseUnknown_var(
    VELListValVELBaseUnknown_var&& other) noexcept
    : Entries(std::move(other.Entries)), Index(std::move(other.Index)) {}

VELListValVELBaseUnknown_var&
VELListValVELBaseUnknown_var::operator=(const VELListValVELBaseUnknown_var& other) {
    if (this != &other) {
        Entries = other.Entries;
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
    }
    return *this;
}

VELListValVELBaseUnknown_var::~VELListValVELBaseUnknown_var() = default;

const VELBaseUnknown_var& VELListValVELBaseUnknown_var::operator[](int position) const {
    if (position < 1 || position > Size())
        throw std::out_of_range("list position outside 1..Size");
    return Entries[static_cast<std::size_t>(position - 1)].Handle;
}

const VELBaseUnknown* VELListValVELBaseUnknown_var::HostOf(const VELBaseUnknown_var& handle) {
    return handle ? handle->GetImpl(0) : nullptr;
}

void VELListValVELBaseUnknown_var::Changed() noexcept {
    Index.reset();
    ++Revisions;
}

void VELListValVELBaseUnknown_var::Append(const VELBaseUnknown_var& handle) {
    const VELBaseUnknown* host = HostOf(handle);
    Entries.push_back(Entry{handle, host});
    ++Revisions;
    if (Index && host)
        Index->FirstPosition.emplace(host, Size() - 1);
}

void VELListValVELBaseUnknown_var::Append(const VELListValVELBaseUnknown_var& list) {
    if (&list == this) {
        const VELListValVELBaseUnknown_var copy(list);
        Append(copy);
        return;
    }
    ++Revisions;
    for (const Entry& entry : list.Entries) {
        Entries.push_back(entry);
        if (Index && entry.Host)
            Index->FirstPosition.emplace(entry.Host, Size() - 1);
    }
}

int VELListValVELBaseUnknown_var::Locate(const VELBaseUnknown_var& handle, int start) const {
    const VELBaseUnknown* host = HostOf(handle);
    if (!host)
        return 0;
    const int first = std::max(start, 1);
    if (Size() >= IndexThreshold) {
        if (!Index) {
            Index = std::make_unique<HostIndex>();
            Index->FirstPosition.reserve(Entries.size());
            for (int i = 0; i < Size(); ++i) {
                if (Entries[static_cast<std::size_t>(i)].Host)
                    Index->FirstPosition.emplace(Entries[static_cast<std::size_t>(i)].Host, i);
            }
        }
        auto found = Index->FirstPosition.find(host);
        if (found == Index->FirstPosition.end())
            return 0;
        if (found->second + 1 >= first)
            return found->second + 1;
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
    auto kept = std::remove_if(Entries.begin(), Entries.end(),
                               [host](const Entry& entry) { return entry.Host == host; });
    if (kept == Entries.end())
        return 0;
    // Take the removed handles out of the list before they are released: releasing one may
    // run code that reads this list.
    std::vector<Entry> removed(std::make_move_iterator(kept), std::make_move_iterator(Entries.end()));
    Entries.erase(kept, Entries.end());
    Changed();
    return 1;
}

void VELListValVELBaseUnknown_var::RemovePosition(int position) {
    if (position < 1 || position > Size())
        return;
    Entry removed = std::move(Entries[static_cast<std::size_t>(position - 1)]);
    Entries.erase(Entries.begin() + (position - 1));
    Changed();
}

void VELListValVELBaseUnknown_var::RemoveDuplicates() {
    std::unordered_set<const VELBaseUnknown*> seen;
    seen.reserve(Entries.size());
    std::vector<Entry> kept;
    kept.reserve(Entries.size());
    std::vector<Entry> removed;
    for (Entry& entry : Entries) {
        if (!entry.Host || seen.insert(entry.Host).second)
            kept.push_back(std::move(entry));
        else
            removed.push_back(std::move(entry));
    }
    Entries.swap(kept);
    if (!removed.empty())
        Changed();
}

void VELListValVELBaseUnknown_var::QuickSort(Comparison comparison) {
    if (!comparison || Entries.size() < 2)
        return;
    auto before = [comparison](Entry& a, Entry& b) {
        return comparison(&a.Handle, &b.Handle) < 0;
    };
    const std::size_t size = Entries.size();
    std::size_t sorted = 1;
    while (sorted < size && !before(Entries[sorted], Entries[sorted - 1]))
        ++sorted;
    if (sorted == size)
        return;
    Changed();
    // The common case: a sorted list with a few entries appended. Insert each of them with a
    // binary search, which stays within bounds whatever the comparison answers.
    constexpr std::size_t FewAppended = 8;
    if (size - sorted <= FewAppended) {
        for (std::size_t next = sorted; next < size; ++next) {
            std::size_t low = 0;
            std::size_t high = next;
            while (low < high) {
                const std::size_t middle = low + (high - low) / 2;
                if (before(Entries[next], Entries[middle]))
                    high = middle;
                else
                    low = middle + 1;
            }
            std::rotate(Entries.begin() + static_cast<std::ptrdiff_t>(low),
                        Entries.begin() + static_cast<std::ptrdiff_t>(next),
                        Entries.begin() + static_cast<std::ptrdiff_t>(next + 1));
        }
        return;
    }
    // Otherwise a bottom-up merge sort: every step compares two entries within bounds, so an
    // inconsistent comparison (a NaN area) gives some order, never a crash.
    std::vector<Entry> buffer(size);
    for (std::size_t width = 1; width < size; width *= 2) {
        for (std::size_t left = 0; left < size; left += 2 * width) {
            const std::size_t middle = std::min(left + width, size);
            const std::size_t right = std::min(left + 2 * width, size);
            std::size_t a = left;
            std::size_t b = middle;
            std::size_t out = left;
            while (a < middle && b < right)
                buffer[out++] = std::move(before(Entries[b], Entries[a]) ? Entries[b++] : Entries[a++]);
            while (a < middle)
                buffer[out++] = std::move(Entries[a++]);
            while (b < right)
                buffer[out++] = std::move(Entries[b++]);
        }
        Entries.swap(buffer);
    }
}

void VELListValVELBaseUnknown_var::RemoveAll() noexcept {
    std::vector<Entry> removed;
    removed.swap(Entries);
    Changed();
}
