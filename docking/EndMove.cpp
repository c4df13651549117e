// The end of a container's move: its docked tree follows it.
#include "docking/ContainerAdapter.h"
#include "docking/internal/ContainerAdapterSteps.h"
#include "platform/host/DiagramModel.h"

namespace {

// Takes out of `toMove` every entry after position i that the host moves along with the
// symbol at i anyway; Handle is the docking interface the entries are moved through.
template <class Handle>
void ThinOutAttached(VELListValVELBaseUnknown_var& toMove, VELListValVELBaseUnknown_var& attached) {
    // An attached symbol left in the list would be displaced twice, once by the host and once by
    // its own Move. With A, B, C listed and C attached to A, C is found at 3, after A at 1, and is
    // removed. The size is read again on each pass because the list shrinks.
    for (int i = 1; i <= toMove.Size(); ++i) {
        VELIDifSymbol_var symbol(toMove[i]);
        if (!symbol)
            continue;
        attached.RemoveAll();
        symbol->GetAttachedSymbols(attached);
        for (int j = 1; j <= attached.Size(); ++j) {
            Handle docking(attached[j]);
            if (!docking)
                continue;
            const int p = toMove.Locate(VELBaseUnknown_var(docking->GetImpl(0)), 1);
            // Removing only later positions keeps i valid. It also skips the 0 that Locate gives
            // for an absent entry, and of two symbols attached to each other it keeps the first.
            if (p > i)
                toMove.RemovePosition(p);
        }
    }
}

}  // namespace

// Relies on the position saved by BeginMove: with SavedX at 10 and x now 25, dx is 15, and the
// docked tree is moved by that much.
HRESULT VELISchSymbolDockingContainerAdapter::EndMove(VELBoolean updateChildren) {
    VELIDifSymbol_var symbol(GetImpl(0));
    if (!symbol)
        return S_FALSE;
    if (DockingDataInvalid)
        UpdateChildren();

    float x = 0.0f, y = 0.0f;
    GetPosition(x, y);
    const float dx = x - SavedX;
    const float dy = y - SavedY;

    // The two route steps enclose the move of the children: the first runs while they are still at
    // their old places, the second once they have moved.
    VELContainerAdapterSteps::ManageDifRoutesStep1(*this);
    const HRESULT result = EndMove(dx, dy);
    VELContainerAdapterSteps::ManageDifRoutesStep2(*this, dx, dy);
    // Runs last, because before the move the children would be compared with the container's new
    // box while still at their old positions.
    if (updateChildren)
        UpdateChildren();
    return result;
}

HRESULT VELISchSymbolDockingContainerAdapter::EndMove(float dx, float dy) {
    VELSchDockingWalkStep step(VELSchDockingWalkKind::MoveEnd, GetImpl(0), OnWalk);
    // The host's mover and the moves made here without a publisher reposition each symbol
    // once in the whole end of move, attached symbols moved with a sibling included. A walk
    // that starts here is an end of move of its own, even inside another's notification.
    const VELDifRepositionRound round(step.First());
    if (HRESULT ended; !VELContainerAdapterSteps::EnterMoveStep(*this, step, ended))
        return ended;

    // One list serves every child's attached symbols, emptied before each use.
    VELListValVELBaseUnknown_var attached;
    VELListValVELBaseUnknown_var containersToMove(ChildContainers);
    ThinOutAttached<VELISchSymbolDockingContainer_var>(containersToMove, attached);
    VELListValVELBaseUnknown_var containeesToMove(ChildContainees);
    ThinOutAttached<VELISchSymbolDockingContainee_var>(containeesToMove, attached);

    for (int i = 1; i <= containersToMove.Size(); ++i) {
        VELISchSymbolDockingContainer_var child(containersToMove[i]);
        if (child)
            child->Move(dx, dy);
    }
    for (int i = 1; i <= containeesToMove.Size(); ++i) {
        VELISchSymbolDockingContainer_var asContainer(containeesToMove[i]);
        VELISchSymbolDockingContainee_var child(containeesToMove[i]);
        if (child && !asContainer)
            child->Move(dx, dy);
    }
    for (int i = 1; i <= ChildContainers.Size(); ++i) {
        VELISchSymbolDockingContainer_var child(ChildContainers[i]);
        if (child)
            step.HandDown(child->GetImpl(0), [&] { child->EndMove(dx, dy); });
    }
    return S_OK;
}
