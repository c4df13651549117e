#include "docking/internal/StaleListings.h"

#include <new>
#include <unordered_map>
#include <vector>

#include "docking/SymbolDocking.h"
#include "platform/runtime/WeakRef.h"

namespace {

// The fathers each symbol lost, held weakly: a container that is gone lists nothing.
struct CutLink {
    const void* Adapter = nullptr;
    std::vector<VELBaseUnknown_WR> Fathers;
};

// Never destroyed: adapters of objects that outlive static destruction still forget theirs.
std::unordered_map<const VELBaseUnknown*, CutLink>& CutLinks() {
    static auto* links = new std::unordered_map<const VELBaseUnknown*, CutLink>;
    return *links;
}

}  // namespace

void VELSchDockingNoteCutLink(const void* adapter, const VELBaseUnknown* host,
                              VELBaseUnknown* father) {
    try {
        CutLink& link = CutLinks()[host];
        link.Adapter = adapter;
        for (const VELBaseUnknown_WR& noted : link.Fathers)
            if (noted.Peek() == father)
                return;
        link.Fathers.emplace_back(father);
    } catch (const std::bad_alloc&) {
        // Unnoted, the listing stays until the former father re-collects its children.
    }
}

void VELSchDockingWithdrawStaleListings(const VELBaseUnknown_var& object) {
    auto& links = CutLinks();
    if (links.empty() || !object)
        return;
    const auto at = links.find(object->GetImpl(0));
    if (at == links.end())
        return;
    const std::vector<VELBaseUnknown_WR> fathers = std::move(at->second.Fathers);
    links.erase(at);
    const VELSchDockingTakeOutAsIs asIs;
    for (const VELBaseUnknown_WR& noted : fathers) {
        const VELISchSymbolDockingContainer_var father(noted.Get());
        if (father)
            father->Remove(object);
    }
}

void VELSchDockingForgetCutLinks(const void* adapter) {
    auto& links = CutLinks();
    if (links.empty())
        return;
    std::erase_if(links, [adapter](const auto& entry) { return entry.second.Adapter == adapter; });
}
