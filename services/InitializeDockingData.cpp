// Building the docking data of many symbols at once.
#include <utility>

#include "docking/ContainerAdapter.h"
#include "services/DockingServices.h"

VELSchDockingServices::VELSchDockingServices() = default;

VELSchDockingServices::~VELSchDockingServices() = default;

void VELSchDockingServices::InitializeDockingData(VELIDifView_var view) {
    VELIDifSymbolContainer_var symbols(view);
    VELISchSymbolDockingContainer_var root(view);
    if (!symbols || !root)
        return;
    VELListValVELBaseUnknown_var objects;
    symbols->ListSymbols(objects);
    InitializeDockingData(std::move(root), std::move(objects));
}

void VELSchDockingServices::InitializeDockingData(VELISchSymbolDockingContainer_var root,
                                                  VELListValVELBaseUnknown_var objects) {
    if (!root)
        return;
    root->SetIntializedStatus();

    VELListValVELBaseUnknown_var containers;
    VELListValVELBaseUnknown_var containees;
    for (int i = 1; i <= objects.Size(); ++i) {
        if (VELISchSymbolDockingContainer_var container(objects[i]); container) {
            containers.Append(container);
            continue;
        }
        if (VELISchSymbolDockingContainee_var containee(objects[i]); containee)
            containees.Append(containee);
    }

    // Every container that could enclose an object must be in place before it arrives, and
    // insertion never moves what is already docked: so the largest containers go first, and
    // plain symbols after all of them.
    containers.SortByKey(&VELISchSymbolDockingContainerAdapter::AreaForSorting,
                         VELListValVELBaseUnknown_var::KeyOrder::Decreasing);
    for (int i = 1; i <= containers.Size(); ++i) {
        const VELBaseUnknown_var entry = containers[i];
        if (entry)
            root->InsertInSmallestContainer(entry);
    }
    for (int i = 1; i <= containees.Size(); ++i) {
        const VELBaseUnknown_var entry = containees[i];
        if (entry)
            root->InsertInSmallestContainer(entry);
    }
}
