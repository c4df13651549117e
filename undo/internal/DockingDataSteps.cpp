#include "undo/internal/DockingDataSteps.h"

#include "docking/SymbolDocking.h"
#include "platform/host/DiagramModel.h"

namespace {

VELISchSymbolDockingContainer_var ViewContainerOf(const VELBaseUnknown_var& object) {
    VELIDifView_var view;
    VELSchDifModelServices::GetDifViewFromFeature(object, view);
    return VELISchSymbolDockingContainer_var(view);
}

}  // namespace

HRESULT RestoreDockingData(const VELBaseUnknown_var& object) {
    if (!object)
        return S_OK;
    VELISchSymbolDockingContainer_var container(object);
    VELISchSymbolDockingContainee_var containee(object);
    if (container) {
        container->SetIsAboutToBeDestroyed(VELFalse);
        container->UpdateChildren();
        // A containee finds its own place below through UpdateFather; only a container that
        // is no containee has to be handed to the view's container.
        VELISchSymbolDockingContainer_var viewContainer = ViewContainerOf(object);
        if (viewContainer && !containee)
            viewContainer->InsertInSmallestContainer(object);
    }
    if (containee)
        containee->UpdateFather();
    return S_OK;
}

HRESULT WithdrawDockingData(const VELBaseUnknown_var& object) {
    if (!object)
        return S_OK;
    VELISchSymbolDockingContainer_var container(object);
    VELISchSymbolDockingContainee_var containee(object);
    VELISchSymbolDockingContainer_var viewContainer = ViewContainerOf(object);
    if (container) {
        container->OnRemove();
        // A containee leaves its father through its own OnRemove below.
        if (!containee && viewContainer)
            viewContainer->Remove(VELBaseUnknown_var(container));
    }
    if (containee)
        containee->OnRemove();
    return S_OK;
}
