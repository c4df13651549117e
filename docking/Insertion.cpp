// Docking an object into the smallest container that strictly encloses it.
#include <limits>
#include <new>
#include <unordered_set>

#include "docking/ContainerAdapter.h"
#include "docking/internal/ChildIndex.h"
#include "docking/internal/ContainerOnlyListings.h"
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
    else if (role && VELHostObject::IsForwardingAnswer(role))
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

// Whether the object lies in no view, or in another view than the container: docking it would
// leave this tree listing an object that its own view (if any) withdraws alone.
bool OutsideContainersView(const VELBaseUnknown_var& object, const VELBaseUnknown_var& container) {
    VELIDifView_var objectView;
    VELSchDifModelServices::GetDifViewFromFeature(object, objectView);
    if (!objectView)
        return true;
    VELIDifView_var containerView;
    VELSchDifModelServices::GetDifViewFromFeature(container, containerView);
    // One view answers the same interface pointer: the host objects need no comparing then.
    if (containerView == objectView)
        return false;
    return containerView && !objectView.IsSameObject(containerView);
}

// The father link as it is, without the refresh of stale data.
VELISchSymbolDockingContainer_var FatherAsIs(VELISchSymbolDockingContainee* containee) {
    const VELSchDockingReadAsIs asIs;
    return containee->GetFather();
}

bool SameHost(const VELISchSymbolDockingContainer_var& father, const VELBaseUnknown* host) {
    return father && father->GetImpl(0) == host;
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

// Whether the entry at position stands between its neighbours by area (a NaN orders neither
// way), so that sorting it in anew would leave it where it is.
bool InPlaceByArea(const VELListValVELBaseUnknown_var& list, int position) {
    const auto area = &VELISchSymbolDockingContainerAdapter::AreaForSorting;
    const double own = area(list[position]);
    if (position > 1 && area(list[position - 1]) > own)
        return false;
    return !(position < list.Size() && own > area(list[position + 1]));
}

}  // namespace

// What one offer of an object knows: the object's docking roles and this container as a
// container. The object's box is kept beside it, so that neither needs a block fill.
struct VELSchDockingOffer {
    VELISchSymbolDockingContainee_var HeldContainee;
    VELISchSymbolDockingContainer_var HeldContainer;
    VELISchSymbolDockingContainee* Containee = nullptr;
    VELISchSymbolDockingContainer* Container = nullptr;
    VELISchSymbolDockingContainer_var HeldSelf;
    VELISchSymbolDockingContainer* Self = nullptr;
    VELBoolean Super = VELFalse;
};

// The steps of one offer, in their order, on the container adapter's own data.
struct VELInsertionSteps {
    using Adapter = VELISchSymbolDockingContainerAdapter;

    static HRESULT Refuse(VELSchDockingWalkStep& step, HRESULT code) {
        step.Refuse(code);
        return code;
    }

    // Both interfaces are had before anything is marked, so that an object is docked in all
    // the roles it has or left as it was. An offer below another one on the same walk casts
    // only what the offers above could not have for good.
    static HRESULT ReadRoles(Adapter& self, VELSchDockingWalkStep& step,
                             const VELBaseUnknown_var& object, VELSchDockingOffer& offer) {
        const bool firstStep = step.First();
        if (firstStep)
            step.OfferedRoles() = {object.GetPointer(), {}, {}};
        VELSchDockingOfferedRoles unshared{object.GetPointer(), {}, {}};
        VELSchDockingOfferedRoles& kept =
            step.OfferedRoles().Object == object.GetPointer() ? step.OfferedRoles() : unshared;
        bool containeeMarked = false;
        bool containerMarked = false;
        if (Role(object, firstStep, kept.Containee, offer.HeldContainee, offer.Containee,
                 containeeMarked) == E_OUTOFMEMORY ||
            Role(object, firstStep, kept.Container, offer.HeldContainer, offer.Container,
                 containerMarked) == E_OUTOFMEMORY)
            return Refuse(step, E_OUTOFMEMORY);
        // The mark is never taken back: an answer the first step marked needs no second look.
        if (offer.Container && !containerMarked && !offer.Container->IsInitialized())
            offer.Container->SetIntializedStatus();
        if (offer.Containee && !containeeMarked && !offer.Containee->IsInitialized())
            offer.Containee->SetIntializedStatus();
        if (!offer.Containee && !offer.Container)
            return E_INVALIDARG;
        offer.Self = step.ReachedThrough() ? step.ReachedThrough()
                                           : AsContainer(self.GetImpl(0), offer.HeldSelf);
        if (!offer.Self)
            return E_FAIL;
        offer.Super = offer.Self->IsSuperContainer();
        return !offer.Containee && !offer.Super ? E_INVALIDARG : S_OK;
    }

    // S_OK when the object's box lies strictly inside this container's, else 1.
    static HRESULT TestEnclosure(Adapter& self, const VELSchDockingOffer& offer, VELDockingBox& c) {
        double o1 = 0.0, o2 = 0.0, o3 = 0.0, o4 = 0.0;
        const HRESULT ownBox = self.GetBoundingBox(o1, o2, o3, o4);
        const HRESULT objectBox =
            offer.Container && offer.Super
                ? offer.Container->GetBoundingBox(c.Min1, c.Max1, c.Min2, c.Max2)
                : offer.Containee->GetBoundingBox(c.Min1, c.Max1, c.Min2, c.Max2);
        if (ownBox == E_FAIL || VEL_FAILED(objectBox))
            return S_FALSE;
        // Written so that a NaN on either side fails the test.
        return c.Min1 > o1 && o2 > c.Max1 && c.Min2 > o3 && o4 > c.Max2 ? S_OK : S_FALSE;
    }

    // 1 for an object that does not lie inside this container. A container that the view
    // lists all the same (its box left the view's) still takes its place there by its current
    // area, so that the view's list stays in order.
    static HRESULT RefuseUnenclosed(Adapter& self, VELSchDockingWalkStep& step,
                                    const VELSchDockingOffer& offer) {
        if (!offer.Super || !offer.Container)
            return S_FALSE;
        const VELBaseUnknown* host = self.GetImpl(0);
        const bool listedHere =
            offer.Containee ? SameHost(FatherAsIs(offer.Containee), host)
                            : VELContainerOnlyListings::Holds(&self, offer.Container->GetImpl(0));
        if (listedHere)
            KeepInAreaOrder(self, step, offer.Container);
        return S_FALSE;
    }

    // S_OK when a child container docked the object, 1 when none took it, or the refusal of
    // the whole walk.
    static HRESULT OfferToChildren(Adapter& self, VELSchDockingWalkStep& step,
                                   const VELBaseUnknown_var& object, const VELDockingBox& box) {
        HRESULT r = S_FALSE;
        // Skips only the children that would refuse the object without changing anything.
        VELOffers offers =
            VELChildOffers(self.ChildIndex, self.ChildContainers, self.GetImpl(0), box);
        // The walk ends at the offer that took the object, before the next position is looked
        // for.
        for (int i = offers.First(); i <= self.ChildContainers.Size(); i = offers.Next(i)) {
            // The entry's own reference keeps the child alive while it is offered the object,
            // even if its offer takes it out of the list.
            const VELBaseUnknown_var entry = self.ChildContainers[i];
            VELISchSymbolDockingContainer_var held;
            VELISchSymbolDockingContainer* child = AsContainer(entry.GetPointer(), held);
            if (!child)
                continue;
            // A child reached through its forwarding object (whose host object is the entry's)
            // needs not look that object up again.
            const VELBaseUnknown* host =
                held ? child->GetImpl(0) : VELHostObject::HostBehind(entry.GetPointer());
            r = step.HandDownThrough(host, held ? nullptr : child,
                                     [&] { return child->InsertInSmallestContainer(object); });
            if (r == S_OK || step.Refused())
                break;
        }
        if (step.Refused())
            return step.Refusal();
        return r == S_OK ? S_OK : S_FALSE;
    }

    // No child took the object: it is docked here.
    static HRESULT DockHere(Adapter& self, VELSchDockingWalkStep& step,
                            const VELBaseUnknown_var& object, const VELSchDockingOffer& offer) {
        VELBaseUnknown* host = self.GetImpl(0);
        if (OutsideContainersView(object, VELBaseUnknown_var(host)))
            return Refuse(step, E_INVALIDARG);
        // With stale geometry a container can seem to lie inside one of its own descendants;
        // docking it there would close a cycle in the lists.
        if (offer.Container) {
            const HRESULT below = ListsBelow(offer.Container, host);
            if (below != S_FALSE)
                return below == S_OK ? E_INVALIDARG : below;
        }
        if (!offer.Containee)
            return ListContainerOnly(self, step, offer.Container);
        const VELISchSymbolDockingContainer_var father = offer.Containee->GetFather();
        if (SameHost(father, host))
            return KeepInAreaOrder(self, step, offer.Container);
        return Relink(self, step, offer);
    }

    // A container-only object is listed by the view once, however often it is docked.
    static HRESULT ListContainerOnly(Adapter& self, VELSchDockingWalkStep& step,
                                     VELISchSymbolDockingContainer* container) {
        const VELBaseUnknown* host = container->GetImpl(0);
        if (VELContainerOnlyListings::Holds(&self, host))
            return KeepInAreaOrder(self, step, container);
        if (VEL_FAILED(VELContainerOnlyListings::Add(&self, host)))
            return Refuse(step, E_OUTOFMEMORY);
        if (VEL_FAILED(self.ListContainer(container))) {
            VELContainerOnlyListings::Remove(&self, host);
            return Refuse(step, E_OUTOFMEMORY);
        }
        return S_OK;
    }

    // A container docked here already takes its place by its current area: its entry is
    // listed anew unless it stands in order where it is. One that an earlier failure left
    // unlisted is listed now.
    static HRESULT KeepInAreaOrder(Adapter& self, VELSchDockingWalkStep& step,
                                   VELISchSymbolDockingContainer* container) {
        if (!container)
            return S_OK;
        const VELBaseUnknown_var host(container->GetImpl(0));
        const int position = self.ChildContainers.Locate(host, 1);
        if (position != 0 && InPlaceByArea(self.ChildContainers, position))
            return S_OK;
        if (position != 0)
            self.ChildContainers.RemoveValue(host);
        return VEL_FAILED(self.ListContainer(container)) ? Refuse(step, E_OUTOFMEMORY) : S_OK;
    }

    // Cuts the object's former link and links it here. The lists have room before the object
    // leaves its former father, so that a refusal for memory leaves it where it was.
    static HRESULT Relink(Adapter& self, VELSchDockingWalkStep& step,
                          const VELSchDockingOffer& offer) {
        VELISchSymbolDockingContainee* containee = offer.Containee;
        VELISchSymbolDockingContainer* container = offer.Container;
        const VELISchSymbolDockingContainer_var formerFather = containee->GetFather();
        PublishResetColoring(formerFather);
        // A listener may have docked the object meanwhile, here or elsewhere; linking it again
        // would list it twice. A listener may also have docked this container below it.
        const VELISchSymbolDockingContainer_var father = FatherAsIs(containee);
        if (father && !SameObject(father, formerFather))
            return S_OK;
        // With no father link, a container that lists the object all the same (a host cut the
        // link) lets it go first, so that only this container lists it.
        if (!father)
            VELSchDockingWithdrawStaleListings(VELBaseUnknown_var(containee->GetImpl(0)));
        if (container && ListsBelow(container, self.GetImpl(0)) != S_FALSE)
            return E_INVALIDARG;
        if (VEL_FAILED(self.ChildContainees.Reserve(1)) ||
            (container && VEL_FAILED(self.ChildContainers.Reserve(1))))
            return Refuse(step, E_OUTOFMEMORY);
        if (father)
            containee->RemoveFromFather();
        containee->SetFather(offer.Self);
        // Only a docking inside the former father's refresh can have taken the room meanwhile;
        // linked but not listed would be half-docked, so the object stays undocked then.
        if (VEL_FAILED(self.ChildContainees.Append(VELBaseUnknown_var(containee->GetImpl(0))))) {
            containee->SetFather(nullptr);
            return Refuse(step, E_OUTOFMEMORY);
        }
        if (container && VEL_FAILED(self.ListContainer(container))) {
            self.ChildContainees.RemovePosition(self.ChildContainees.Size());
            containee->SetFather(nullptr);
            return Refuse(step, E_OUTOFMEMORY);
        }
        return S_OK;
    }
};

HRESULT VELISchSymbolDockingContainerAdapter::InsertInSmallestContainer(VELBaseUnknown_var object) {
    using Steps = VELInsertionSteps;
    VELSchDockingWalkStep step(VELSchDockingWalkKind::Insertion, GetImpl(0), OnWalk);
    // A container that this walk passed already (a cycle in the lists) is not offered again.
    if (!step.Entered() && !step.TooDeep())
        return S_FALSE;
    if (AboutToBeDestroyed)
        return E_FAIL;
    if (DockingDataInvalid)
        UpdateChildren();
    if (!object)
        return E_INVALIDARG;
    VELSchDockingOffer offer;
    HRESULT rc = Steps::ReadRoles(*this, step, object, offer);
    if (rc != S_OK)
        return rc;
    VELDockingBox box;
    rc = Steps::TestEnclosure(*this, offer, box);
    if (rc != S_OK)
        return Steps::RefuseUnenclosed(*this, step, offer);
    // Past the nesting limit, an object inside this container would be linked too deep.
    if (step.TooDeep())
        return Steps::Refuse(step, VELSchDockingTooDeep);
    rc = Steps::OfferToChildren(*this, step, object, box);
    if (rc != S_FALSE)
        return rc;
    return Steps::DockHere(*this, step, object, offer);
}

// Appends the container role and sorts the list again; when the entry cannot be appended, the
// list is as it was.
// When the index knows the list was in area order, the sort only places the new entry, and
// the index files it instead of reading the whole list again.
HRESULT
VELISchSymbolDockingContainerAdapter::ListContainer(VELISchSymbolDockingContainer* container) {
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
    // Without room for the keys, the entry is sorted in as if the others were in order.
    if (VEL_FAILED(ChildContainers.SortByKey(&AreaForSorting,
                                             VELListValVELBaseUnknown_var::KeyOrder::Increasing)))
        ChildContainers.SortLastEntryByKey(&AreaForSorting,
                                           VELListValVELBaseUnknown_var::KeyOrder::Increasing);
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
