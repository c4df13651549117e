/*
 * Gets a symbol's docking container and containee handles from its host object and makes the
 * docking calls in the order the edits need. An empty handle means the symbol lacks that role, and
 * the functions branch on it. DockAgain builds on DockFromView, and TakeDockingAway is their
 * counterpart.
 */
#include "support/protocol/internal/DockingCalls.h"

namespace VELHostProtocolDocking {

VELBaseUnknown_var HostOf(VELDifSymbol* symbol) {
    return VELBaseUnknown_var(symbol->GetImpl(0));
}

VELISchSymbolDockingContainer_var ViewContainerOf(VELDifSymbol* symbol) {
    VELDifView* view = symbol->GetView();
    return view ? VELISchSymbolDockingContainer_var(view->GetImpl(0))
                : VELISchSymbolDockingContainer_var();
}

// Taking the container out of its father first puts it in its father's list by its new area.
void Redock(VELDifSymbol* symbol) {
    const VELISchSymbolDockingContainer_var container(HostOf(symbol));
    const VELISchSymbolDockingContainee_var containee(HostOf(symbol));
    if (!container) {
        if (containee)
            containee->UpdateFather();
        return;
    }
    const VELISchSymbolDockingContainer_var root = ViewContainerOf(symbol);
    // A container that is no containee has no father to ask, so the view's container stands in.
    const VELISchSymbolDockingContainer_var father = containee ? containee->GetFather() : root;
    if (father)
        father->Remove(HostOf(symbol));
    if (root)
        root->InsertInSmallestContainer(HostOf(symbol));
    container->UpdateChildren();
}

bool DockFromView(VELDifSymbol* symbol, const VELISchSymbolDockingContainer_var& root,
                  const VELISchSymbolDockingContainer_var& container, HRESULT& inserted) {
    inserted = S_OK;
    if (root)
        inserted = root->InsertInSmallestContainer(HostOf(symbol));
    // Only E_OUTOFMEMORY counts as failure; after any other result the container still collects.
    if (inserted == E_OUTOFMEMORY)
        return false;
    return !container || container->UpdateChildren() != E_OUTOFMEMORY;
}

void DockAgain(VELDifSymbol* symbol, const VELISchSymbolDockingContainer_var& container) {
    // The flag is cleared first, since DockFromView makes the container collect children, which it
    // refuses while marked.
    if (container)
        container->SetIsAboutToBeDestroyed(VELFalse);
    HRESULT inserted = S_OK;
    DockFromView(symbol, ViewContainerOf(symbol), container, inserted);
}

void TakeDockingAway(VELDifSymbol* symbol, const VELISchSymbolDockingContainer_var& container,
                     const VELISchSymbolDockingContainee_var& containee) {
    if (container) {
        container->OnRemove();
        const VELISchSymbolDockingContainer_var root = ViewContainerOf(symbol);
        // A containee leaves its father through its own OnRemove below, so only a pure container
        // is removed here.
        if (!containee && root)
            root->Remove(HostOf(symbol));
    }
    if (containee)
        containee->OnRemove();
}

}  // namespace VELHostProtocolDocking
