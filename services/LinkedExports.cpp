// The services' C entry points, by the names a host looks up, for a program that links the
// module instead of loading it.
#include "platform/runtime/LinkedModule.h"
#include "services/DockingServiceEntryPoints.h"

namespace {

const VELLinkedExports ServiceExports{
    {VELSchDockingInitializeViewName,
     reinterpret_cast<void*>(&VELSchDockingServices_InitializeDockingData)},
    {VELSchDockingInitializeListName,
     reinterpret_cast<void*>(&VELSchDockingServices_InitializeDockingDataOf)},
    {VELSchDockingCompareName,
     reinterpret_cast<void*>(&VELSchDockingServices_CompareByDecreasingArea)},
    {VELSchDockingCreateMementoName,
     reinterpret_cast<void*>(&VELSchDockingServices_CreateDockingMemento)},
};

}  // namespace
