/*
 * Loads the module for a command and prints the reason when that fails, so a caller only has to
 * test for null.
 */
#include "CommandSupport.h"

namespace veldock {

const ModuleServices* LoadModule(std::ostream& errors) {
    std::string error;
    const ModuleServices* module = ModuleServices::Load(error);
    if (!module)
        errors << "veldock: " << error << '\n';
    return module;
}

}  // namespace veldock
