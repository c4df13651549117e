#include "docking/internal/StaleListings.h"

#include <cstdint>
#include <map>
#include <unordered_map>

#include "docking/SymbolDocking.h"
#include "docking/internal/Walk.h"
#include "platform/host/DiagramModel.h"
#include "platform/runtime/WeakRef.h"

namespace {

// In the order of their removal, so that the listings are withdrawn in the same order in
// every run. Held weakly: a container whose host object is being destroyed is not reached.
struct RemovedRegistry {
    std::unordered_map<const void*, std::uint64_t> ByAdapter;
    std::map<std::uint64_t, VELBaseUnknown_WR> Hosts;
    std::uint64_t Next = 0;
};

// Never destroyed: adapters of objects that outlive static destruction still forget theirs.
RemovedRegistry& Removed() {
    static RemovedRegistry* registry = new RemovedRegistry;
    return *registry;
}

// Appends the container when it lists the object and is not among the listers yet.
HRESULT AddIfLister(VELListValVELBaseUnknown_var& listers, const VELBaseUnknown_var& object,
                    const VELISchSymbolDockingContainer_var& candidate) {
    VELListValVELBaseUnknown_var children;
    candidate->RetrieveAllChildren(children, VELFalse);
    if (children.Locate(object, 1) == 0)
        return S_OK;
    const VELBaseUnknown_var lister(candidate);
    if (listers.Locate(lister, 1) != 0)
        return S_OK;
    return listers.Append(lister);
}

}  // namespace

void VELSchDockingNoteRemovedContainer(const void* adapter, const VELBaseUnknown* host) {
    RemovedRegistry& registry = Removed();
    const auto [at, added] = registry.ByAdapter.emplace(adapter, registry.Next);
    if (!added)
        return;
    registry.Hosts[registry.Next++] = const_cast<VELBaseUnknown*>(host);
}

void VELSchDockingForgetRemovedContainer(const void* adapter) {
    RemovedRegistry& registry = Removed();
    const auto at = registry.ByAdapter.find(adapter);
    if (at == registry.ByAdapter.end())
        return;
    registry.Hosts.erase(at->second);
    registry.ByAdapter.erase(at);
}

HRESULT VELSchDockingWithdrawStaleListings(const VELBaseUnknown_var& object) {
    VELIDifView_var view;
    VELSchDifModelServices::GetDifViewFromFeature(object, view);
    VELIDifSymbolContainer_var viewSymbols(view);
    if (!viewSymbols)
        return S_OK;
    VELListValVELBaseUnknown_var symbols;
    if (VEL_FAILED(symbols.Append(VELBaseUnknown_var(view))))
        return E_OUTOFMEMORY;
    viewSymbols->ListSymbols(symbols);
    // Taken before any is asked, so that the containers stay alive and the registry may
    // change meanwhile.
    for (const auto& [order, host] : Removed().Hosts)
        if (VEL_FAILED(symbols.Append(host.Get())))
            return E_OUTOFMEMORY;
    VELListValVELBaseUnknown_var listers;
    {
        const VELSchDockingReadAsIs asIs;
        for (int i = 1; i <= symbols.Size(); ++i) {
            VELISchSymbolDockingContainer_var candidate(symbols[i]);
            if (candidate && VEL_FAILED(AddIfLister(listers, object, candidate)))
                return E_OUTOFMEMORY;
        }
    }
    for (int i = 1; i <= listers.Size(); ++i) {
        VELISchSymbolDockingContainer_var lister(listers[i]);
        if (lister)
            lister->Remove(object);
    }
    return S_OK;
}
