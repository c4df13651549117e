/*
 * Loads the docking module and looks up its three service functions by name, leaving them in one
 * process-wide ModuleServices. Load runs LoadOnce on its first call, LoadOnce fills the pointers
 * through Find, and Load then hands out the shared object only when all three are set, else the
 * saved reason.
 */
#include "run/ModuleServices.h"

#include "platform/runtime/ModuleLoader.h"

namespace veldock {
namespace {

template <class Function>
bool Find(const VELLoadedModule& library, const char* symbol, Function& out, std::string& error) {
    out = reinterpret_cast<Function>(VELFindModuleExport(library, symbol));
    if (out)
        return true;
    error = std::string("the docking module does not export ") + symbol;
    return false;
}

ModuleServices LoadOnce(const std::string& requested, std::string& error) {
    ModuleServices services;
    VELLoadedModule module;
    const std::string path = requested.empty() ? VELDefaultModulePath() : requested;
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
    // The chain stops at the first missing export, so error names that one and the lookups after
    // it are not tried.
    if (!Find(module, VELSchDockingInitializeViewName, services.InitializeViewEntry, error) ||
        !Find(module, VELSchDockingInitializeListName, services.InitializeListEntry, error) ||
        !Find(module, VELSchDockingCreateMementoName, services.CreateMementoEntry, error))
        services.InitializeViewEntry = nullptr;
    return services;
}

}  // namespace

const ModuleServices* ModuleServices::Load(std::string& error, const std::string& path) {
    // Declared before services, whose initializer writes it, and static so that calls after a
    // failed load still get the reason.
    static std::string loadError;
    static const ModuleServices services = LoadOnce(path, loadError);
    if (!services.InitializeViewEntry || !services.InitializeListEntry ||
        !services.CreateMementoEntry) {
        error = loadError;
        return nullptr;
    }
    return &services;
}

}  // namespace veldock
