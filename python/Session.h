// The Python package's sessions: the embedding session of the console's executor, with the
// module found beside the package.
#pragma once

#include <string>

#include "embed/ScenarioSession.h"

namespace veldock::python {

// Raised to Python as veldock.Error, with the console's message.
using Failure = EmbedFailure;
using Session = ScenarioSession;

// The module, loaded once per process: from path when given, else $VEL_DOCKING_MODULE, else
// beside the Python package, else the loader's search path.
const ModuleServices& LoadModule(const std::string& path = {});

}  // namespace veldock::python
