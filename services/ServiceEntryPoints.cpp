// The C entry points: each forwards to the module's own implementation of the service.
#include "docking/ContainerAdapter.h"
#include "services/DockingServiceEntryPoints.h"
#include "services/DockingServices.h"

extern "C" {

void VELSchDockingServices_InitializeDockingData(VELIDifView* view) {
    VELSchDockingServices::InitializeDockingData(VELIDifView_var(view));
}

void VELSchDockingServices_InitializeDockingDataOf(VELISchSymbolDockingContainer* root,
                                                   const VELListValVELBaseUnknown_var* objects) {
    // The list is dereferenced below, so null must stop here; a null root passes on to the class
    // method's own check.
    if (!objects)
        return;
    VELSchDockingServices::InitializeDockingData(VELISchSymbolDockingContainer_var(root), *objects);
}

int VELSchDockingServices_CompareByDecreasingArea(VELBaseUnknown_var* a, VELBaseUnknown_var* b) {
    // Swapping the arguments turns the adapter's increasing order into a decreasing one.
    return VELISchSymbolDockingContainerAdapter::CompareByIncreasingArea(b, a);
}

void VELSchDockingServices_CreateDockingMemento(VELBaseUnknown* object, std::int32_t type) {
    // The enum's underlying type is fixed, so the cast is defined for every std::int32_t and an
    // unknown type reaches the class unchanged.
    VELSchDockingServices::CreateDockingMemento(
        VELBaseUnknown_var(object), static_cast<VELSchDockingServices::DockingMementoType>(type));
}

}  // extern "C"
