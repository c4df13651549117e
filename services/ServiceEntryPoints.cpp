// The C entry points: each forwards to VELSchDockingServices, which holds the behaviour.
#include "services/DockingServiceEntryPoints.h"
#include "services/DockingServices.h"

extern "C" {

void VELSchDockingServices_InitializeDockingData(VELIDifView* view) {
    VELSchDockingServices::InitializeDockingData(VELIDifView_var(view));
}

void VELSchDockingServices_InitializeDockingDataOf(VELISchSymbolDockingContainer* root,
                                                   const VELListValVELBaseUnknown_var* objects) {
    if (!objects)
        return;
    VELSchDockingServices::InitializeDockingData(VELISchSymbolDockingContainer_var(root), *objects);
}

int VELSchDockingServices_CompareByDecreasingArea(VELBaseUnknown_var* a, VELBaseUnknown_var* b) {
    if (!a || !b)
        return 0;
    VELISchSymbolDockingContainer_var first(*a);
    VELISchSymbolDockingContainer_var second(*b);
    if (!first || !second)
        return 0;
    const double areaA = first->GetArea();
    const double areaB = second->GetArea();
    if (areaB > areaA)
        return 1;
    if (areaA > areaB)
        return -1;
    return 0;
}

void VELSchDockingServices_CreateDockingMemento(VELBaseUnknown* object, std::int32_t type) {
    VELSchDockingServices::CreateDockingMemento(
        VELBaseUnknown_var(object), static_cast<VELSchDockingServices::DockingMementoType>(type));
}

}  // extern "C"
