// The docking module as the console reaches it: loaded at run time, the way an editor loads
// it, with its static services looked up in the loaded library by their exported names.
//
// The console never links the module. The docking interfaces answer through the host's
// runtime once the library is loaded; the three static services of VELSchDockingServices are
// functions of the library, found with the dynamic loader.
//
//   std::string error;
//   const ModuleServices* module = ModuleServices::Load(error);   // null: error says why
//   module->InitializeView(VELIDifView_var(view));
#pragma once

#include <string>

#include "docking/SymbolDocking.h"
#include "platform/host/DiagramModel.h"
#include "platform/runtime/List.h"
#include "services/DockingServices.h"

namespace veldock {

struct ModuleServices {
    using InitializeViewFunction = void (*)(VELIDifView_var);
    using InitializeListFunction = void (*)(VELISchSymbolDockingContainer_var,
                                            VELListValVELBaseUnknown_var);
    using CreateMementoFunction = void (*)(VELBaseUnknown_var,
                                           VELSchDockingServices::DockingMementoType);

    // Loads the module from VELDefaultModulePath() once per process and checks that it
    // registered its docking extensions. Null, with the reason in error, when the library
    // cannot be opened, registers nothing, or lacks one of the services.
    static const ModuleServices* Load(std::string& error);

    std::string Path;
    int RegisteredEntries = 0;
    InitializeViewFunction InitializeView = nullptr;
    InitializeListFunction InitializeList = nullptr;
    CreateMementoFunction CreateMemento = nullptr;
};

}  // namespace veldock
