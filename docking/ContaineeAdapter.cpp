#include "docking/ContaineeAdapter.h"

#include "docking/internal/StaleListings.h"
#include "docking/internal/Walk.h"
#include "platform/host/DiagramModel.h"

VELISchSymbolDockingContaineeAdapter::VELISchSymbolDockingContaineeAdapter() = default;

VELISchSymbolDockingContaineeAdapter::~VELISchSymbolDockingContaineeAdapter() {
    VELSchDockingForgetCutLinks(this);
}

void VELISchSymbolDockingContaineeAdapter::OnRemove() {
    const bool linked = Father.Get() != nullptr;
    RemoveFromFather();
    // A symbol whose link a host cut is still listed by its former father; leaving the diagram,
    // it must leave that list too. A symbol never offered for docking is in no list.
    if (!linked && Initialized)
        VELSchDockingWithdrawStaleListings(VELBaseUnknown_var(GetImpl(0)));
}

void VELISchSymbolDockingContaineeAdapter::SetFather(VELISchSymbolDockingContainer_var father) {
    // The father that loses the link may still list the symbol (only the module's own
    // docking takes it out of that list first).
    VELBaseUnknown* former = Father.Peek();
    if (former && (!father || former->GetImpl(0) != father->GetImpl(0)))
        VELSchDockingNoteCutLink(this, GetImpl(0), former);
    Father = father.GetPointer();
}

VELISchSymbolDockingContainer_var VELISchSymbolDockingContaineeAdapter::GetFather() {
    if (DockingDataInvalid && !VELSchDockingReadAsIs::Active())
        UpdateFather();
    return VELISchSymbolDockingContainer_var(Father.Get());
}

void VELISchSymbolDockingContaineeAdapter::RemoveFromFather() {
    VELISchSymbolDockingContainer_var father = GetFather();
    if (father)
        father->Remove(VELBaseUnknown_var(GetImpl(0)));
    // A father with stale data refreshes inside Remove, and that refresh may dock this symbol
    // anew in another container. Cut that link too, or the other container would keep listing
    // a symbol that no longer knows it; each refresh clears a stale mark, so this ends.
    constexpr int MaxReDockings = 64;
    for (int i = 0; father && i < MaxReDockings; ++i) {
        VELISchSymbolDockingContainer_var current(Father.Get());
        if (!current || current->GetImpl(0) == father->GetImpl(0))
            break;
        father = current;
        father->Remove(VELBaseUnknown_var(GetImpl(0)));
    }
    Father = nullptr;
}

void VELISchSymbolDockingContaineeAdapter::UpdateFather() {
    DockingDataInvalid = VELFalse;
    VELBaseUnknown_var self(GetImpl(0));
    VELIDifView_var view;
    VELSchDifModelServices::GetDifViewFromFeature(self, view);
    VELISchSymbolDockingContainer_var viewContainer(view);
    if (!viewContainer)
        return;
    viewContainer->InsertInSmallestContainer(self);
}
