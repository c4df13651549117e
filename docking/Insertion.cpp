// Docking an object into the smallest container that strictly encloses it.
#include <limits>
#include <new>
#include <unordered_set>

#include "docking/ContainerAdapter.h"
#include "docking/internal/ChildIndex.h"
#include "docking/internal/StaleListings.h"
#include "docking/internal/Walk.h"
#include "platform/host/DiagramModel.h"
#include "platform/host/Events.h"
#include "platform/host/SymbolEventPublisherAccess.h"
#include "platform/runtime/HostObject.h"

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

// The object as an I for one offer: the walk's kept answer when it is final, else a cast made
// here and held in `held` (see VELSchDockingKeptCast). E_OUTOFMEMORY as Cast gives it. `marked`
// tells whether the answer is the one the walk's first step has marked initialised already.
template <class I>
HRESULT Role(const VELBaseUnknown_var& object, bool firstStep, VELSchDockingKeptCast<I>& kept,
             VELHandle<I>& held, I*& role, bool& marked) {
    marked = false;
    if (!firstStep && kept.Answer && !kept.Final) {
        kept.Final = VELHostObject::IsForwardingAnswer(kept.Answer);
        if (!kept.Final)
            kept.Answer = nullptr;
    }
    if (kept.Final) {
        role = kept.Answer;
        marked = !firstStep;
        return S_OK;
    }
    if (Cast(object, held) == E_OUTOFMEMORY)
        return E_OUTOFMEMORY;
    role = held.GetPointer();
    if (firstStep)
        kept = {role, false};
    else if (VELHostObject::IsForwardingAnswer(role))
        kept = {role, true};
    return S_OK;
}

// The object as a container. A host object's forwarding object for the interface is what the
// cast answers, so when it has one it is taken without the cast's reference (the caller keeps
// the object alive); otherwise the cast is made and held in `held`.
VELISchSymbolDockingContainer* AsContainer(VELBaseUnknown* object,
                                           VELISchSymbolDockingContainer_var& held) {
    if (VELBaseUnknown* tie =
            VELHostObject::ForwardingObject(object, VELISchSymbolDockingContainer::Iid))
        return static_cast<VELISchSymbolDockingContainer*>(tie);
    held = VELISchSymbolDockingContainer_var(object);
    return held.GetPointer();
}

// Whether `target` is a container docked somewhere below `container`, read from the child
// lists as they are: nothing is refreshed, and a father link that a host cut does not hide a
// child that is still listed. S_OK found, S_FALSE not, E_OUTOFMEMORY when it cannot be told.
HRESULT ListsBelow(VELISchSymbolDockingContainer* container, const VELBaseUnknown* target) {
    try {
        const VELSchDockingReadAsIs asIs;
        VELListValVELBaseUnknown_var children;
        container->RetrieveFirstLevelContainers(children);
        // Most containers have none docked in them when they are docked: nothing to keep then.
        if (children.Size() == 0)
            return S_FALSE;
        std::unordered_set<const VELBaseUnknown*> seen{container->GetImpl(0)};
        VELListValVELBaseUnknown_var pending;
        const auto enqueue = [&](const VELListValVELBaseUnknown_var& found) {
            for (int j = 1; j <= found.Size(); ++j) {
                const VELBaseUnknown* child = found[j] ? found[j]->GetImpl(0) : nullptr;
                if (child && seen.insert(child).second && VEL_FAILED(pending.Append(found[j])))
                    return false;
            }
            return true;
        };
        if (!enqueue(children))
            return E_OUTOFMEMORY;
        for (int i = 1; i <= pending.Size(); ++i) {
            VELISchSymbolDockingContainer_var next(pending[i]);
            if (!next)
                continue;
            if (next->GetImpl(0) == target)
                return S_OK;
            VELListValVELBaseUnknown_var below;
            next->RetrieveFirstLevelContainers(below);
            if (!enqueue(below))
                return E_OUTOFMEMORY;
        }
        return S_FALSE;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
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
VELISchSymbolDockingContainer_var FatherAsIs(VELISchSymbolDockingContainee* containee) {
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
    VELBaseUnknown* self = GetImpl(0);
    VELSchDockingWalkStep step(VELSchDockingWalkKind::Insertion, self, OnWalk);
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
    // the roles it has or left as it was. An offer below another one on the same walk casts
    // only what the offers above could not have for good.
    const bool firstStep = step.First();
    if (firstStep)
        step.OfferedRoles() = {object.GetPointer(), {}, {}};
    VELSchDockingOfferedRoles unshared{object.GetPointer(), {}, {}};
    VELSchDockingOfferedRoles& kept =
        step.OfferedRoles().Object == object.GetPointer() ? step.OfferedRoles() : unshared;
    VELISchSymbolDockingContainee_var heldContainee;
    VELISchSymbolDockingContainer_var heldContainer;
    VELISchSymbolDockingContainee* containee = nullptr;
    VELISchSymbolDockingContainer* container = nullptr;
    bool containeeMarked = false;
    bool containerMarked = false;
    if (Role(object, firstStep, kept.Containee, heldContainee, containee, containeeMarked) ==
            E_OUTOFMEMORY ||
        Role(object, firstStep, kept.Container, heldContainer, container, containerMarked) ==
            E_OUTOFMEMORY) {
        step.Refuse(E_OUTOFMEMORY);
        return E_OUTOFMEMORY;
    }
    // The mark is never taken back: an answer the first step marked needs no second look.
    if (container && !containerMarked && !container->IsInitialized())
        container->SetIntializedStatus();
    if (containee && !containeeMarked && !containee->IsInitialized()) {
        step.NoteNewObject();
        containee->SetIntializedStatus();
    }
    if (!containee && !container)
        return E_INVALIDARG;

    VELISchSymbolDockingContainer_var heldSelf;
    VELISchSymbolDockingContainer* selfContainer = AsContainer(self, heldSelf);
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
    // The walk ends at the offer that took the object, before the next position is looked for.
    for (int i = offers.First(); i <= ChildContainers.Size(); i = offers.Next(i)) {
        // The entry's own reference keeps the child alive while it is offered the object, even
        // if its offer takes it out of the list.
        const VELBaseUnknown_var entry = ChildContainers[i];
        VELISchSymbolDockingContainer_var held;
        VELISchSymbolDockingContainer* child = AsContainer(entry.GetPointer(), held);
        if (child)
            r = step.HandDown(child->GetImpl(0),
                              [&] { return child->InsertInSmallestContainer(object); });
        if (r == S_OK || step.Refused())
            break;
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
        const int position = ChildContainers.SortLastEntryByKey(
            &AreaForSorting, VELListValVELBaseUnknown_var::KeyOrder::Increasing);
        ChildIndex->Listed(ChildContainers, self, position, &AreaForSorting);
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
