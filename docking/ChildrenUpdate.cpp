// Re-collecting a container's children from the geometry of its view.
#include "docking/internal/ChildIndex.h"
#include "docking/internal/ContainerAdapterSteps.h"
#include "docking/internal/ViewSymbols.h"
#include "platform/host/DiagramModel.h"
#include "platform/host/Events.h"
#include "platform/host/SymbolEventPublisherAccess.h"

// Rebuilds a container's docking in two passes over its view's symbols. Symbols docked below it
// that no longer lie in its box are sent to UpdateFather, which starts again from the container of
// their own view. The containees found inside are then offered to the candidate containers,
// smallest area first, until one accepts. InsertInSmallestContainer does the linking and listing
// in both passes; nothing here edits the child lists directly.
void VELContainerAdapterSteps::RetrieveObjectsInsideBoundingBox(
    VELISchSymbolDockingContainerAdapter& self, VELListValVELBaseUnknown_var& containees,
    VELListValVELBaseUnknown_var& containers) {
    VELIDifView_var view;
    VELSchDifModelServices::GetDifViewFromFeature(VELBaseUnknown_var(self.GetImpl(0)), view);
    VELDockingBox box;
    self.GetBoundingBox(box.Min1, box.Max1, box.Min2, box.Max2);
    // Without a view nothing is collected, so UpdateChildren finds no former child inside and
    // sends each one to UpdateFather.
    if (!view)
        return;
    VELSchDockingCollectSymbolsInside(view, box, containees, containers);
}

HRESULT VELISchSymbolDockingContainerAdapter::UpdateChildren() {
    DockingDataInvalid = VELFalse;
    VELStaleContainers::Clear(this);

    // The begin needs a successful request; the end needs only the pointer, so a publisher
    // handed out along with a failure still hears the end.
    const VELSymbolEventPublisherAccess access;
    if (VELSchSymbolEventPublisher* publisher = access.Get()) {
        VELISchSymbolDockingContainer_var self(GetImpl(0));
        VELPublishAndRelease(*publisher,
                             new VELSchBeginDockingUpdateChildrenNotif(self.GetPointer()));
    }

    VELListValVELBaseUnknown_var containeesInside;
    VELListValVELBaseUnknown_var candidates;
    VELContainerAdapterSteps::RetrieveObjectsInsideBoundingBox(*this, containeesInside, candidates);

    VELListValVELBaseUnknown_var formerChildren;
    RetrieveAllChildren(formerChildren, VELTrue);

    for (int i = 1; i <= formerChildren.Size(); ++i) {
        VELISchSymbolDockingContainee_var child(formerChildren[i]);
        if (!child)
            continue;
        if (containeesInside.Locate(VELBaseUnknown_var(child->GetImpl(0)), 1) == 0)
            child->UpdateFather();
    }

    VELBaseUnknown_var self(GetImpl(0));
    if (candidates.Locate(self, 1) == 0)
        candidates.Append(self);
    VELIDifView_var view;
    VELSchDifModelServices::GetDifViewFromFeature(self, view);
    if (view)
        candidates.Append(VELBaseUnknown_var(view->GetImpl(0)));
    candidates.SortByKey(&AreaForSorting, VELListValVELBaseUnknown_var::KeyOrder::Increasing);

    // Skips only the candidates that would refuse a containee without changing anything. The
    // first offer that is not refused outright marks a containee initialised: until one has,
    // every candidate is offered.
    VELCandidateIndex candidateIndex(ChildIndex, candidates, self.GetPointer());
    for (int i = 1; i <= containeesInside.Size(); ++i) {
        const VELBaseUnknown_var& containee = containeesInside[i];
        const VELISchSymbolDockingContainee_var marked(containee);
        VELOffers offers = candidateIndex.Offers(marked.GetPointer());
        const auto settled = [&] { return !marked || marked->IsInitialized(); };
        for (int j = settled() ? offers.First() : 1; j <= candidates.Size();
             j = settled() ? offers.Next(j) : j + 1) {
            VELISchSymbolDockingContainer_var candidate(candidates[j]);
            if (candidate && candidate->InsertInSmallestContainer(containee) == S_OK)
                break;
        }
    }

    if (VELSchSymbolEventPublisher* publisher = access.GetEvenIfRefused()) {
        VELISchSymbolDockingContainer_var selfContainer(self);
        VELPublishAndRelease(*publisher,
                             new VELSchEndDockingUpdateChildrenNotif(selfContainer.GetPointer()));
    }
    return S_OK;
}
