// Docking an object into the smallest container that strictly encloses it.
#include <limits>
#include <new>
#include <unordered_set>

#include "docking/ContainerAdapter.h"
#include "docking/internal/ChildIndex.h"
#include "docking/internal/StaleListings.h"
#include "docking/internal/Walk.h"
#include "platform/host/DiagramModel.h"
#include "platform/host/SymbolEventPublisherAccess.h"
#include "platform/host/Events.h"

namespace {

// The object as an I. E_OUTOFMEMORY when the object answers I but the runtime could not make
// the forwarding object for it; a null handle and S_FALSE when it does not answer I.
template <class I> HRESULT Cast(const VELBaseUnknown_var& object, VELHandle<I>& out) {
    out = nullptr;
    void* answer = nullptr;
    const HRESULT rc = object->QueryInterface(I::Iid, &answer);
    if (rc == E_OUTOFMEMORY)
        return rc;
    if (rc < 0 || !answer)
        return S_FALSE;
    out = VELHandle<I>::Adopt(static_cast<I*>(answer));
    return S_OK;
}

// Calls visit(container) for `root` and each container docked below it, once each, read from
// the child lists as they are: nothing is refreshed, and a father link that a host cut does
// not hide a child that is still listed. Stops when visit answers true. S_OK when it stopped
// there, S_FALSE when every container was visited, E_OUTOFMEMORY when the tree cannot be read.
template <class Visit>
HRESULT VisitDockedTree(const VELISchSymbolDockingContainer_var& root, Visit&& visit) {
    try {
        const VELSchDockingReadAsIs asIs;
        std::unordered_set<const VELBaseUnknown*> seen{root->GetImpl(0)};
        VELListValVELBaseUnknown_var pending;
        if (VEL_FAILED(pending.Append(VELBaseUnknown_var(root))))
            return E_OUTOFMEMORY;
        for (int i = 1; i <= pending.Size(); ++i) {
            VELISchSymbolDockingContainer_var next(pending[i]);
            if (!next)
                continue;
            if (visit(next))
                return S_OK;
            VELListValVELBaseUnknown_var children;
            next->RetrieveFirstLevelContainers(children);
            for (int j = 1; j <= children.Size(); ++j) {
                const VELBaseUnknown* child = children[j] ? children[j]->GetImpl(0) : nullptr;
                if (child && seen.insert(child).second &&
                    VEL_FAILED(pending.Append(children[j])))
                    return E_OUTOFMEMORY;
            }
        }
        return S_FALSE;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Whether `target` is a container docked somewhere below `container`. S_OK found, S_FALSE
// not, E_OUTOFMEMORY when it cannot be told.
HRESULT ListsBelow(const VELISchSymbolDockingContainer_var& container,
                   const VELBaseUnknown* target) {
    return VisitDockedTree(container, [&](const VELISchSymbolDockingContainer_var& next) {
        return next->GetImpl(0) != container->GetImpl(0) && next->GetImpl(0) == target;
    });
}

// Whether the object lies in another view than the container: both views known and different.
bool InAnotherView(const VELBaseUnknown_var& object, const VELBaseUnknown_var& container) {
    VELIDifView_var objectView;
    VELIDifView_var containerView;
    VELSchDifModelServices::GetDifViewFromFeature(object, objectView);
    VELSchDifModelServices::GetDifViewFromFeature(container, containerView);
    return objectView && containerView && !objectView.IsSameObject(containerView);
}

// The father link as it is, without the refresh of stale data.
VELISchSymbolDockingContainer_var FatherAsIs(const VELISchSymbolDockingContainee_var& containee) {
    const VELSchDockingReadAsIs asIs;
    return containee->GetFather();
}

bool SameObject(const VELISchSymbolDockingContainer_var& a,
                const VELISchSymbolDockingContainer_var& b) {
    return a ? a.IsSameObject(b) : !b;
}

void PublishResetColoring(const VELISchSymbolDockingContainer_var& formerFather) {
    const VELSymbolEventPublisherAccess access;
    VELSchSymbolEventPublisher* publisher = access.Get();
    if (!publisher)
        return;
    VELListValVELBaseUnknown_var objects;
    objects.Append(VELBaseUnknown_var(formerFather));
    VELPublishAndRelease(*publisher, new VELSchSymbolResetColoringNotif(std::move(objects)));
}

}  // namespace

HRESULT VELISchSymbolDockingContainerAdapter::InsertInSmallestContainer(VELBaseUnknown_var object) {
    VELSchDockingWalkStep step(VELSchDockingWalkKind::Insertion, GetImpl(0), OnWalk);
    if (step.TooDeep()) {
        step.Refuse(VELSchDockingTooDeep);
        return VELSchDockingTooDeep;
    }
    if (!step.Entered())
        return S_FALSE;
    if (AboutToBeDestroyed)
        return E_FAIL;
    if (DockingDataInvalid)
        UpdateChildren();
    if (!object)
        return E_INVALIDARG;

    // Both interfaces are had before anything is marked, so that an object is docked in all
    // the roles it has or left as it was.
    VELISchSymbolDockingContainee_var containee;
    VELISchSymbolDockingContainer_var container;
    if (Cast(object, containee) == E_OUTOFMEMORY || Cast(object, container) == E_OUTOFMEMORY) {
        step.Refuse(E_OUTOFMEMORY);
        return E_OUTOFMEMORY;
    }
    if (container && !container->IsInitialized())
        container->SetIntializedStatus();
    if (containee && !containee->IsInitialized()) {
        step.NoteNewObject();
        containee->SetIntializedStatus();
    }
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
    const HRESULT objectBox = container && super ? container->GetBoundingBox(c1, c2, c3, c4)
                                                 : containee->GetBoundingBox(c1, c2, c3, c4);
    if (ownBox == E_FAIL || VEL_FAILED(objectBox))
        return S_FALSE;
    // Written so that a NaN on either side fails the test.
    if (!(c1 > o1 && o2 > c2 && c3 > o3 && o4 > c4))
        return S_FALSE;

    HRESULT r = S_FALSE;
    // Skips only the children that would refuse the object without changing anything.
    VELOffers offers = VELChildOffers(ChildIndex, ChildContainers, self, {c1, c2, c3, c4});
    for (int i = offers.First(); i <= ChildContainers.Size() && r != S_OK && !step.Refused();
         i = offers.Next(i)) {
        VELISchSymbolDockingContainer_var child(ChildContainers[i]);
        if (child)
            r = step.HandDown(child->GetImpl(0),
                              [&] { return child->InsertInSmallestContainer(object); });
    }
    if (step.Refused())
        return step.Refusal();
    if (r == S_OK)
        return S_OK;

    // The object is docked here. An object of another view would be withdrawn from its own
    // view alone and leave this tree pointing at it; the whole insertion is refused.
    if (InAnotherView(object, VELBaseUnknown_var(self))) {
        step.Refuse(E_INVALIDARG);
        return E_INVALIDARG;
    }
    // With stale geometry a container can seem to lie inside one of its own descendants;
    // docking it there would close a cycle in the lists.
    if (container) {
        const HRESULT below = ListsBelow(container, self);
        if (below != S_FALSE)
            return below == S_OK ? E_INVALIDARG : below;
    }

    if (containee) {
        VELISchSymbolDockingContainer_var currentFather = containee->GetFather();
        if (currentFather && currentFather->GetImpl(0) == self) {
            // A container role that an earlier failure left unlisted is listed now.
            if (container &&
                ChildContainers.Locate(VELBaseUnknown_var(container->GetImpl(0)), 1) == 0 &&
                VEL_FAILED(ListContainer(container))) {
                step.Refuse(E_OUTOFMEMORY);
                return E_OUTOFMEMORY;
            }
            return S_OK;
        }
        VELISchSymbolDockingContainer_var formerFather = containee->GetFather();
        PublishResetColoring(formerFather);
        // A listener may have docked the object meanwhile, here or elsewhere; linking it again
        // would list it twice. A listener may also have docked this container below it.
        VELISchSymbolDockingContainer_var father = FatherAsIs(containee);
        if (father && !SameObject(father, formerFather))
            return S_OK;
        // With no father link, a container that lists the object all the same (a host cut the
        // link) lets it go first, so that only this container lists it.
        if (!father && !step.NewObject()) {
            if (VEL_FAILED(VELSchDockingWithdrawStaleListings(object))) {
                step.Refuse(E_OUTOFMEMORY);
                return E_OUTOFMEMORY;
            }
            if (FatherAsIs(containee))
                return S_OK;
        }
        if (container && ListsBelow(container, self) != S_FALSE)
            return E_INVALIDARG;
        if (father)
            containee->RemoveFromFather();
        containee->SetFather(selfContainer);
        if (VEL_FAILED(ChildContainees.Append(VELBaseUnknown_var(containee->GetImpl(0))))) {
            // Linked but not listed would be half-docked: the object stays undocked instead.
            containee->SetFather(nullptr);
            step.Refuse(E_OUTOFMEMORY);
            return E_OUTOFMEMORY;
        }
    }
    if (container && VEL_FAILED(ListContainer(container))) {
        if (containee) {
            ChildContainees.RemovePosition(ChildContainees.Size());
            containee->SetFather(nullptr);
        }
        step.Refuse(E_OUTOFMEMORY);
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// Appends the container role and sorts the list again; on a failure the list is as it was.
// When the index knows the list was in area order, the sort only places the new entry, and
// the index files it instead of reading the whole list again.
HRESULT VELISchSymbolDockingContainerAdapter::ListContainer(
    const VELISchSymbolDockingContainer_var& container) {
    VELBaseUnknown* self = GetImpl(0);
    const bool inOrder = ChildIndex && ChildIndex->KnowsAreaOrder(ChildContainers, self);
    if (VEL_FAILED(ChildContainers.Append(VELBaseUnknown_var(container->GetImpl(0)))))
        return E_OUTOFMEMORY;
    if (inOrder) {
        const int position = ChildContainers.SortLastEntry(&CompareByIncreasingArea);
        ChildIndex->Listed(ChildContainers, self, position, &CompareByIncreasingArea);
        return S_OK;
    }
    if (VEL_FAILED(ChildContainers.SortByKey(&AreaForSorting,
                                             VELListValVELBaseUnknown_var::KeyOrder::Increasing))) {
        ChildContainers.RemovePosition(ChildContainers.Size());
        return E_OUTOFMEMORY;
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

double VELISchSymbolDockingContainerAdapter::AreaForSorting(const VELBaseUnknown_var& entry) {
    VELISchSymbolDockingContainer_var container(entry);
    return container ? container->GetArea() : std::numeric_limits<double>::quiet_NaN();
}
