// What the console's commands share beyond their inputs (Input.h): loading the module, with
// the error reported the way every command does.
#pragma once

#include <ostream>

#include "run/ModuleServices.h"

namespace veldock {

// The loaded module; null, after "veldock: REASON" on errors, when it cannot be loaded.
const ModuleServices* LoadModule(std::ostream& errors);

}  // namespace veldock
