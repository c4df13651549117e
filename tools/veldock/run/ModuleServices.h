// The docking module as the console reaches it: loaded at run time, the way an editor loads
// it, with its static services looked up in the loaded library by their plain C names
// (services/DockingServiceEntryPoints.h).
//
// The console never links the module. The docking interfaces answer through the host's
// runtime once the library is loaded; the services are functions of the library, found with
// the dynamic loader. The WebAssembly build links the module and finds the same names in the
// table the module registers (platform/runtime/LinkedModule.h).
//
//   std::string error;
//   const ModuleServices* module = ModuleServices::Load(error);   // null: error says why
//   module->InitializeView(VELIDifView_var(view));
#pragma once

#include <string>

#include "docking/SymbolDocking.h"
#include "platform/host/DiagramModel.h"
#include "platform/runtime/List.h"
#include "services/DockingServiceEntryPoints.h"
#include "services/DockingServices.h"

namespace veldock {

struct ModuleServices {
    // Loads the module once per process, from path when given and else from
    // VELDefaultModulePath(), and checks that it registered its docking extensions. Null, with
    // the reason in error, when the library cannot be opened, registers nothing, or lacks one
    // of the services. Only the first call's path counts.
    static const ModuleServices* Load(std::string& error, const std::string& path = {});

    void InitializeView(const VELIDifView_var& view) const {
        InitializeViewEntry(view.GetPointer());
    }
    void InitializeList(const VELISchSymbolDockingContainer_var& root,
                        const VELListValVELBaseUnknown_var& objects) const {
        InitializeListEntry(root.GetPointer(), &objects);
    }
    void CreateMemento(const VELBaseUnknown_var& object,
                       VELSchDockingServices::DockingMementoType type) const {
        CreateMementoEntry(object.GetPointer(), type);
    }

    std::string Path;
    int RegisteredEntries = 0;
    VELSchDockingInitializeViewFunction InitializeViewEntry = nullptr;
    VELSchDockingInitializeListFunction InitializeListEntry = nullptr;
    VELSchDockingCreateMementoFunction CreateMementoEntry = nullptr;
};

}  // namespace veldock
