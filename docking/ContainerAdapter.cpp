#include "docking/ContainerAdapter.h"

#include "docking/internal/ChildIndex.h"
#include "docking/internal/ContainerOnlyListings.h"
#include "docking/internal/RouteRecord.h"
#include "docking/internal/StaleListings.h"
#include "docking/internal/Walk.h"

VELISchSymbolDockingContainerAdapter::VELISchSymbolDockingContainerAdapter() = default;

VELISchSymbolDockingContainerAdapter::~VELISchSymbolDockingContainerAdapter() {
    VELStaleContainers::Clear(this);
    VELContainerOnlyListings::Forget(this);
    // Records are left here only when the container dies between the two route steps.
    for (int i = 1; i <= RouteRecords.Size(); ++i) {
        if (auto* record = static_cast<VELSchDockingRouteRecord*>(RouteRecords[i])) {
            RouteRecords[i] = nullptr;
            record->Release();
        }
    }
}

void VELISchSymbolDockingContainerAdapter::InvalidDockingData() {
    VELISchSymbolDockingAdapter::InvalidDockingData();
    // An indexed walk offers a stale container whatever its box: its refresh may change things.
    VELStaleContainers::Mark(this, GetImpl(0));
}

HRESULT VELISchSymbolDockingContainerAdapter::Remove(VELBaseUnknown_var object) {
    VELISchSymbolDockingContainer_var container(object);
    VELISchSymbolDockingContainee_var containee(object);
    if (!container && !containee)
        return E_INVALIDARG;
    const bool asIs = VELSchDockingTakeOutAsIs::Active();
    if (DockingDataInvalid && !asIs)
        UpdateChildren();

    int removed = 0;
    if (container) {
        removed = ChildContainers.RemoveValue(VELBaseUnknown_var(container->GetImpl(0)));
        if (!containee)
            VELContainerOnlyListings::Remove(this, container->GetImpl(0));
    }
    if (containee) {
        removed = ChildContainees.RemoveValue(VELBaseUnknown_var(containee->GetImpl(0)));
        if (removed && !asIs)
            containee->RemoveFromFather();
    }
    return removed ? S_OK : S_FALSE;
}

double VELISchSymbolDockingContainerAdapter::GetArea() {
    double min1 = 0.0, max1 = 0.0, min2 = 0.0, max2 = 0.0;
    GetBoundingBox(min1, max1, min2, max2);
    return (max1 - min1) * (max2 - min2);
}

VELBoolean VELISchSymbolDockingContainerAdapter::IsSuperContainer() {
    return VELFalse;
}

void VELISchSymbolDockingContainerAdapter::SetIsAboutToBeDestroyed(VELBoolean aboutToBeDestroyed) {
    AboutToBeDestroyed = aboutToBeDestroyed;
}

void VELISchSymbolDockingContainerAdapter::RetrieveFirstLevelContainers(
    VELListValVELBaseUnknown_var& containers) {
    if (DockingDataInvalid && !VELSchDockingReadAsIs::Active())
        UpdateChildren();
    containers.Append(ChildContainers);
}

void VELISchSymbolDockingContainerAdapter::RetrieveAllChildren(
    VELListValVELBaseUnknown_var& children, VELBoolean recursive) {
    VELSchDockingWalkStep step(VELSchDockingWalkKind::Listing, GetImpl(0), OnWalk);
    if (!step.Entered())
        return;
    if (DockingDataInvalid && !VELSchDockingReadAsIs::Active())
        UpdateChildren();
    children.Append(ChildContainees);
    children.Append(ChildContainers);
    if (recursive != VELTrue)
        return;
    for (int i = 1; i <= ChildContainers.Size(); ++i) {
        VELISchSymbolDockingContainer_var child(ChildContainers[i]);
        if (child)
            step.HandDown(child->GetImpl(0),
                          [&] { child->RetrieveAllChildren(children, VELTrue); });
    }
}

void VELISchSymbolDockingContainerAdapter::OnRemove() {
    AboutToBeDestroyed = VELTrue;
    // The re-docking below takes the children out of our own lists, so walk a copy.
    VELListValVELBaseUnknown_var children;
    children.Append(ChildContainees);
    children.Append(ChildContainers);
    for (int i = 1; i <= children.Size(); ++i) {
        VELISchSymbolDockingContainee_var child(children[i]);
        if (child)
            child->UpdateFather();
    }
    // A child whose link a host cut stays listed here when no walk could dock it (its view is
    // being destroyed too); this container leaves the diagram, so it lets go of every child
    // that does not name it as father.
    const VELSchDockingReadAsIs asIs;
    for (int i = 1; i <= children.Size(); ++i) {
        VELISchSymbolDockingContainee_var child(children[i]);
        if (!child)
            continue;
        const VELISchSymbolDockingContainer_var father = child->GetFather();
        if (father && father->GetImpl(0) == GetImpl(0))
            continue;
        const VELBaseUnknown_var host(child->GetImpl(0));
        ChildContainees.RemoveValue(host);
        ChildContainers.RemoveValue(host);
    }
}
