// The container-only children that each container lists (only a view lists such children), so
// that docking one again finds it listed without a search of the list. Kept beside the
// adapters rather than in them: most containers never list one.
#pragma once

#include "platform/runtime/Handle.h"
#include "platform/runtime/Result.h"

class VELContainerOnlyListings {
public:
    static bool Holds(const void* lister, const VELBaseUnknown* child);
    // S_OK; E_OUTOFMEMORY notes nothing.
    static HRESULT Add(const void* lister, const VELBaseUnknown* child);
    static void Remove(const void* lister, const VELBaseUnknown* child);
    // Forgets every child of the lister, whose adapter is being destroyed.
    static void Forget(const void* lister);
};
