// Docking an object into the smallest container that strictly encloses it.
#include "docking/ContainerAdapter.h"
#include "docking/internal/ChildIndex.h"
#include "docking/internal/PublisherAccess.h"
#include "platform/host/Events.h"

namespace {

// Whether `object` is one of the fathers of `container`, following the father links up from
// the container's own containee side. Only a container object has docked descendants, so
// only its insertion needs this walk. Father links set directly by a host may already form a
// loop; a second walker at half speed detects it, so the walk always ends.
bool IsDockedAbove(const VELBaseUnknown* object, VELBaseUnknown* container) {
    VELISchSymbolDockingContainee_var link(container);
    VELISchSymbolDockingContainee_var slow(container);
    for (bool advanceSlow = false; link; advanceSlow = !advanceSlow) {
        VELISchSymbolDockingContainer_var father = link->GetFather();
        if (!father)
            return false;
        if (father->GetImpl(0) == object)
            return true;
        link = VELISchSymbolDockingContainee_var(father);
        if (advanceSlow) {
            VELISchSymbolDockingContainer_var slowFather = slow->GetFather();
            slow = VELISchSymbolDockingContainee_var(slowFather);
        }
        if (link && slow && link->GetImpl(0) == slow->GetImpl(0))
            return false;
    }
    return false;
}

void PublishResetColoring(const VELISchSymbolDockingContainer_var& formerFather) {
    VELSchSymbolEventPublisher* publisher = VELAcquireSymbolEventPublisher();
    if (!publisher)
        return;
    VELListValVELBaseUnknown_var objects;
    objects.Append(VELBaseUnknown_var(formerFather));
    auto* notification = new VELSchSymbolResetColoringNotif(std::move(objects));
    if (notification)
        publisher->PublishSchSymbolEvent(notification);
    publisher->Release();
    if (notification)
        notification->Release();
}

}  // namespace

HRESULT VELISchSymbolDockingContainerAdapter::InsertInSmallestContainer(VELBaseUnknown_var object) {
    if (AboutToBeDestroyed)
        return E_FAIL;
    if (DockingDataInvalid)
        UpdateChildren();

    VELISchSymbolDockingContainee_var containee(object);
    VELISchSymbolDockingContainer_var container(object);
    if (container && !container->IsInitialized())
        container->SetIntializedStatus();
    if (containee && !containee->IsInitialized())
        containee->SetIntializedStatus();
    if (!containee && !container)
        return E_INVALIDARG;

    VELBaseUnknown* self = GetImpl(0);
    VELISchSymbolDockingContainer_var selfContainer(self);
    if (!selfContainer)
        return E_FAIL;
    const VELBoolean super = selfContainer->IsSuperContainer();
    if (!containee && !super)
        return E_INVALIDARG;

    double o1 = 0.0, o2 = 0.0, o3 = 0.0, o4 = 0.0;
    const HRESULT ownBox = GetBoundingBox(o1, o2, o3, o4);
    double c1 = 0.0, c2 = 0.0, c3 = 0.0, c4 = 0.0;
    if (container && super)
        container->GetBoundingBox(c1, c2, c3, c4);
    else
        containee->GetBoundingBox(c1, c2, c3, c4);
    if (ownBox == E_FAIL)
        return S_FALSE;
    // Written so that a NaN on either side fails the test.
    if (!(c1 > o1 && o2 > c2 && c3 > o3 && o4 > c4))
        return S_FALSE;

    HRESULT r = S_FALSE;
    // Skips only the children that would refuse the object without changing anything.
    VELOffers offers = VELChildOffers(ChildIndex, ChildContainers, self, {c1, c2, c3, c4});
    for (int i = offers.First(); i <= ChildContainers.Size() && r != S_OK; i = offers.Next(i)) {
        VELISchSymbolDockingContainer_var child(ChildContainers[i]);
        if (child)
            r = child->InsertInSmallestContainer(object);
    }
    if (r == S_OK)
        return S_OK;

    // With stale geometry a container can seem to lie inside one of its own descendants;
    // docking it there would close a cycle that every recursive walk would follow forever.
    if (container && IsDockedAbove(container->GetImpl(0), self))
        return E_INVALIDARG;

    if (containee) {
        VELISchSymbolDockingContainer_var currentFather = containee->GetFather();
        if (currentFather && currentFather->GetImpl(0) == self)
            return S_OK;
        VELISchSymbolDockingContainer_var formerFather = containee->GetFather();
        PublishResetColoring(formerFather);
        if (formerFather)
            containee->RemoveFromFather();
        containee->SetFather(selfContainer);
        ChildContainees.Append(VELBaseUnknown_var(containee->GetImpl(0)));
    }
    if (container) {
        ChildContainers.Append(VELBaseUnknown_var(container->GetImpl(0)));
        ChildContainers.QuickSort(&CompareByIncreasingArea);
    }
    return S_OK;
}

int VELISchSymbolDockingContainerAdapter::CompareByIncreasingArea(VELBaseUnknown_var* a,
                                                                  VELBaseUnknown_var* b) {
    if (!a || !b)
        return 0;
    VELISchSymbolDockingContainer_var first(*a);
    VELISchSymbolDockingContainer_var second(*b);
    if (!first || !second)
        return 0;
    const double areaA = first->GetArea();
    const double areaB = second->GetArea();
    if (areaA > areaB)
        return 1;
    if (areaB > areaA)
        return -1;
    return 0;
}
