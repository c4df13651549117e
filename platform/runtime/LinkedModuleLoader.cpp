// The loader of a build that links the module (VEL_LINKED_MODULE): the module's static
// initialisers have run before main, so loading it only reports what it registered.
#include <cstring>
#include <vector>

#include "platform/runtime/Dictionary.h"
#include "platform/runtime/LinkedModule.h"
#include "platform/runtime/ModuleLoader.h"

namespace {

std::vector<VELLinkedExport>& Exports() {
    static std::vector<VELLinkedExport> exports;
    return exports;
}

void* FindExport(const char* name) {
    for (const VELLinkedExport& entry : Exports()) {
        if (std::strcmp(entry.Name, name) == 0)
            return entry.Address;
    }
    return nullptr;
}

}  // namespace

VELLinkedExports::VELLinkedExports(std::initializer_list<VELLinkedExport> exports) {
    Exports().insert(Exports().end(), exports.begin(), exports.end());
}

// The path names nothing to open: there is one module, the linked one. Every dictionary entry
// is its own, since nothing else is linked that registers any.
HRESULT VELLoadModule(const char* path, VELLoadedModule& out, std::string* error) {
    out = VELLoadedModule();
    if (!path || !*path) {
        if (error)
            *error = "no module path given";
        return E_INVALIDARG;
    }
    if (Exports().empty()) {
        if (error)
            *error = "no docking module is linked into this program";
        return E_FAIL;
    }
    out.Path = path;
    out.Entries = VELDictionary::AllEntries();
    return S_OK;
}

void* VELFindModuleExport(const VELLoadedModule&, const char* name) {
    return FindExport(name);
}

void* VELFindExportBeside(const void*, const char* name) {
    return FindExport(name);
}

std::string VELDefaultModulePath() {
    return "linked";
}
