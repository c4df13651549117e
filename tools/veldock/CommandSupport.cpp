#include "CommandSupport.h"

#include <fstream>
#include <sstream>

namespace veldock {

bool ReadTextFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

const ModuleServices* LoadModule(std::ostream& errors) {
    std::string error;
    const ModuleServices* module = ModuleServices::Load(error);
    if (!module)
        errors << "veldock: " << error << '\n';
    return module;
}

}  // namespace veldock
