// Re-collecting a container's children from the geometry of its view.
#include "docking/internal/ChildIndex.h"
#include "docking/internal/ContainerAdapterSteps.h"
#include "platform/host/SymbolEventPublisherAccess.h"
#include "platform/host/DiagramModel.h"
#include "platform/host/Events.h"

void VELContainerAdapterSteps::RetrieveObjectsInsideBoundingBox(
    VELISchSymbolDockingContainerAdapter& self, VELListValVELBaseUnknown_var& containees,
    VELListValVELBaseUnknown_var& containers) {
    VELIDifView_var view;
    VELSchDifModelServices::GetDifViewFromFeature(VELBaseUnknown_var(self.GetImpl(0)), view);
    double o1 = 0.0, o2 = 0.0, o3 = 0.0, o4 = 0.0;
    self.GetBoundingBox(o1, o2, o3, o4);
    if (!view)
        return;
    VELIDifSymbolContainer_var viewSymbols(view);
    if (!viewSymbols)
        return;

    VELListValVELBaseUnknown_var symbols;
    viewSymbols->ListSymbols(symbols);
    for (int i = 1; i <= symbols.Size(); ++i) {
        VELISchSymbolDockingContainer_var container(symbols[i]);
        VELISchSymbolDockingContainee_var containee(symbols[i]);
        double s1 = 0.0, s2 = 0.0, s3 = 0.0, s4 = 0.0;
        if (container)
            container->GetBoundingBox(s1, s2, s3, s4);
        else if (containee)
            containee->GetBoundingBox(s1, s2, s3, s4);
        else
            continue;
        // Comparisons with a NaN are false, so such a symbol is in neither list.
        if (container && s1 >= o1 && s2 <= o2 && s3 >= o3 && s4 <= o4) {
            containers.Append(container);
            continue;
        }
        if (containee && s1 > o1 && s2 < o2 && s3 > o3 && s4 < o4)
            containees.Append(containee);
    }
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

    // Skips only the candidates that would refuse a containee without changing anything.
    VELCandidateIndex candidateIndex(ChildIndex, candidates, self.GetPointer());
    for (int i = 1; i <= containeesInside.Size(); ++i) {
        const VELBaseUnknown_var& containee = containeesInside[i];
        VELOffers offers = candidateIndex.Offers(containee);
        for (int j = offers.First(); j <= candidates.Size(); j = offers.Next(j)) {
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
