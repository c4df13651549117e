// Plain C entry points of the docking services, for hosts that load the module at run time and
// look its services up by name (dlsym) instead of linking it. Each one forwards to the static
// member of VELSchDockingServices of the same name, so both ways behave alike; the names do not
// change with the C++ signatures.
//
//   void* library = module.Handle;   // from VELLoadModule
//   auto initialize = reinterpret_cast<VELSchDockingInitializeViewFunction>(
//       dlsym(library, VELSchDockingInitializeViewName));
//   initialize(view);
//
// A host that links the module may call either these or the class.
#pragma once

#include <cstdint>

#include "docking/Export.h"
#include "docking/SymbolDocking.h"
#include "platform/host/DiagramModel.h"
#include "platform/runtime/List.h"

extern "C" {

// VELSchDockingServices::InitializeDockingData(view). Null view: nothing.
VEL_DOCKING_API void VELSchDockingServices_InitializeDockingData(VELIDifView* view);
// VELSchDockingServices::InitializeDockingData(root, objects). Null root or list: nothing.
VEL_DOCKING_API void
VELSchDockingServices_InitializeDockingDataOf(VELISchSymbolDockingContainer* root,
                                              const VELListValVELBaseUnknown_var* objects);
// The area order of InitializeDockingData, for a list's QuickSort: negative when a's docking
// container is larger than b's, positive when smaller, 0 when equal or not both containers.
VEL_DOCKING_API int VELSchDockingServices_CompareByDecreasingArea(VELBaseUnknown_var* a,
                                                                  VELBaseUnknown_var* b);
// VELSchDockingServices::CreateDockingMemento(object, type): type 0 creation, 1 deletion,
// 2 modification; any other value records nothing.
VEL_DOCKING_API void VELSchDockingServices_CreateDockingMemento(VELBaseUnknown* object,
                                                                std::int32_t type);

}  // extern "C"

using VELSchDockingInitializeViewFunction = void (*)(VELIDifView*);
using VELSchDockingInitializeListFunction = void (*)(VELISchSymbolDockingContainer*,
                                                     const VELListValVELBaseUnknown_var*);
using VELSchDockingCompareFunction = int (*)(VELBaseUnknown_var*, VELBaseUnknown_var*);
using VELSchDockingCreateMementoFunction = void (*)(VELBaseUnknown*, std::int32_t);

inline constexpr const char* VELSchDockingInitializeViewName =
    "VELSchDockingServices_InitializeDockingData";
inline constexpr const char* VELSchDockingInitializeListName =
    "VELSchDockingServices_InitializeDockingDataOf";
inline constexpr const char* VELSchDockingCompareName =
    "VELSchDockingServices_CompareByDecreasingArea";
inline constexpr const char* VELSchDockingCreateMementoName =
    "VELSchDockingServices_CreateDockingMemento";
