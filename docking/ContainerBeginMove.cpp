// The start of a container's move: its docked tree is made current and every docked symbol
// remembers where it started.
#include "docking/ContainerAdapter.h"
#include "platform/host/DiagramModel.h"

HRESULT VELISchSymbolDockingContainerAdapter::BeginMove() {
    VELIDifSymbol_var symbol(GetImpl(0));
    if (!symbol)
        return S_FALSE;
    if (DockingDataInvalid)
        UpdateChildren();

    VELISchSymbolDockingAdapter::BeginMove();

    for (int i = 1; i <= ChildContainers.Size(); ++i) {
        VELISchSymbolDockingContainer_var child(ChildContainers[i]);
        if (child)
            child->BeginMove();
    }
    for (int i = 1; i <= ChildContainees.Size(); ++i) {
        VELISchSymbolDockingContainee_var child(ChildContainees[i]);
        if (child)
            child->BeginMove();
    }
    return S_OK;
}
