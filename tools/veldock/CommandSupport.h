// What the console's commands share: reading a scenario file and loading the module, each
// reporting on the error stream the way every command does.
#pragma once

#include <ostream>
#include <string>

#include "run/ModuleServices.h"

namespace veldock {

// False when the file cannot be opened or read.
bool ReadTextFile(const std::string& path, std::string& text);

// The loaded module; null, after "veldock: REASON" on errors, when it cannot be loaded.
const ModuleServices* LoadModule(std::ostream& errors);

}  // namespace veldock
