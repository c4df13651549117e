// The start of a container's move: its docked tree is made current and every docked symbol
// remembers where it started.
#include "docking/ContainerAdapter.h"
#include "docking/internal/Walk.h"
#include "platform/host/DiagramModel.h"

HRESULT VELISchSymbolDockingContainerAdapter::BeginMove() {
    VELSchDockingWalkStep step(VELSchDockingWalkKind::MoveStart, GetImpl(0), OnWalk);
    if (!step.Entered())
        return S_OK;
    VELIDifSymbol_var symbol(GetImpl(0));
    if (!symbol)
        return S_FALSE;
    if (DockingDataInvalid)
        UpdateChildren();

    VELISchSymbolDockingAdapter::BeginMove();

    for (int i = 1; i <= ChildContainers.Size(); ++i) {
        VELISchSymbolDockingContainer_var child(ChildContainers[i]);
        if (child)
            step.HandDown(child->GetImpl(0), [&] { child->BeginMove(); });
    }
    for (int i = 1; i <= ChildContainees.Size(); ++i) {
        VELISchSymbolDockingContainee_var child(ChildContainees[i]);
        if (child)
            child->BeginMove();
    }
    return S_OK;
}
