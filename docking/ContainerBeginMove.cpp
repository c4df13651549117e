// The start of a container's move: its docked tree is made current and every docked symbol
// remembers where it started.
#include "docking/ContainerAdapter.h"
#include "docking/internal/ContainerAdapterSteps.h"

HRESULT VELISchSymbolDockingContainerAdapter::BeginMove() {
    VELSchDockingWalkStep step(VELSchDockingWalkKind::MoveStart, GetImpl(0), OnWalk);
    if (HRESULT ended; !VELContainerAdapterSteps::EnterMoveStep(*this, step, ended))
        return ended;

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
