/*
 * Chooses where the docking module is loaded from and turns a failed load into a thrown Failure,
 * so callers never handle a null module.
 */
#include "Session.h"

#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

namespace veldock::python {
namespace {

// lib/python3/dist-packages/veldock/_veldock*.so lies three levels below the module's lib/.
std::string ModuleBesidePackage() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModuleBesidePackage), &info) == 0 || !info.dli_fname)
        return {};
    std::string path = info.dli_fname;
    path.erase(path.find_last_of('/') + 1);
    path += "../../../libVELSchematicDocking.so";
    return access(path.c_str(), R_OK) == 0 ? path : std::string();
}

}  // namespace

const ModuleServices& LoadModule(const std::string& path) {
    std::string chosen = path;
    // Setting the variable, even to an empty string, skips the search beside the package, and
    // chosen then stays empty for Load.
    if (chosen.empty() && !std::getenv("VEL_DOCKING_MODULE"))
        chosen = ModuleBesidePackage();
    std::string error;
    const ModuleServices* module = ModuleServices::Load(error, chosen);
    if (!module)
        throw Failure{error};
    return *module;
}

}  // namespace veldock::python
