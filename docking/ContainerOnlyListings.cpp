/*
 * Keeps one process-wide record of which children each lister holds, keyed by addresses that are
 * compared but never dereferenced.
 */
#include "docking/internal/ContainerOnlyListings.h"

#include <new>
#include <unordered_map>
#include <unordered_set>

namespace {

using Listings = std::unordered_map<const void*, std::unordered_set<const VELBaseUnknown*>>;

// Never destroyed: adapters of objects that outlive static destruction still forget theirs.
Listings& All() {
    static auto* listings = new Listings;
    return *listings;
}

}  // namespace

bool VELContainerOnlyListings::Holds(const void* lister, const VELBaseUnknown* child) {
    const Listings& listings = All();
    const auto at = listings.find(lister);
    return at != listings.end() && at->second.count(child) != 0;
}

HRESULT VELContainerOnlyListings::Add(const void* lister, const VELBaseUnknown* child) {
    try {
        // If the insert throws, an empty set may stay behind for the lister, which Holds still
        // answers with false.
        All()[lister].insert(child);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

void VELContainerOnlyListings::Remove(const void* lister, const VELBaseUnknown* child) {
    Listings& listings = All();
    const auto at = listings.find(lister);
    if (at != listings.end())
        at->second.erase(child);
}

void VELContainerOnlyListings::Forget(const void* lister) {
    // The container's destructor calls this; otherwise a later container at the same address would
    // inherit these entries.
    All().erase(lister);
}
