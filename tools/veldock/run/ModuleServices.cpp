#include "run/ModuleServices.h"

#include <dlfcn.h>

#include "platform/runtime/ModuleLoader.h"

namespace veldock {
namespace {

// The exported names of the three static members, in the C++ ABI's spelling.
constexpr const char* InitializeViewSymbol =
    "_ZN21VELSchDockingServices21InitializeDockingDataE9VELHandleI11VELIDifViewE";
constexpr const char* InitializeListSymbol =
    "_ZN21VELSchDockingServices21InitializeDockingDataE9VELHandleI29VELISchSymbolDockingContainerE"
    "28VELListValVELBaseUnknown_var";
constexpr const char* CreateMementoSymbol =
    "_ZN21VELSchDockingServices20CreateDockingMementoE9VELHandleI14VELBaseUnknownENS_"
    "18DockingMementoTypeE";

template <class Function>
bool Find(void* library, const char* symbol, const char* what, Function& out, std::string& error) {
    out = reinterpret_cast<Function>(dlsym(library, symbol));
    if (out)
        return true;
    error = std::string("the docking module does not export ") + what;
    return false;
}

ModuleServices LoadOnce(std::string& error) {
    ModuleServices services;
    VELLoadedModule module;
    const std::string path = VELDefaultModulePath();
    if (VELLoadModule(path.c_str(), module, &error) < 0) {
        error = "cannot load the docking module " + path + ": " + error;
        return services;
    }
    if (module.Entries.empty()) {
        error = "the docking module " + module.Path + " registered no docking extensions";
        return services;
    }
    services.Path = module.Path;
    services.RegisteredEntries = static_cast<int>(module.Entries.size());
    if (!Find(module.Handle, InitializeViewSymbol, "InitializeDockingData(view)",
              services.InitializeView, error) ||
        !Find(module.Handle, InitializeListSymbol, "InitializeDockingData(root, objects)",
              services.InitializeList, error) ||
        !Find(module.Handle, CreateMementoSymbol, "CreateDockingMemento", services.CreateMemento,
              error))
        services.InitializeView = nullptr;
    return services;
}

}  // namespace

const ModuleServices* ModuleServices::Load(std::string& error) {
    static std::string loadError;
    static const ModuleServices services = LoadOnce(loadError);
    if (!services.InitializeView || !services.InitializeList || !services.CreateMemento) {
        error = loadError;
        return nullptr;
    }
    return &services;
}

}  // namespace veldock
