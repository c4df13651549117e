/*
 * Decides whether a move walk goes on into a container, and updates children marked invalid before
 * it does.
 */
#include "docking/internal/ContainerAdapterSteps.h"
#include "platform/host/DiagramModel.h"

bool VELContainerAdapterSteps::EnterMoveStep(VELISchSymbolDockingContainerAdapter& container,
                                             const VELSchDockingWalkStep& step, HRESULT& result) {
    result = S_OK;
    if (!step.Entered())
        return false;
    // A host that is no diagram symbol stops here with S_FALSE; a container not entered stops with
    // S_OK.
    if (!VELIDifSymbol_var(container.GetImpl(0))) {
        result = S_FALSE;
        return false;
    }
    if (container.DockingDataInvalid)
        container.UpdateChildren();
    return true;
}
