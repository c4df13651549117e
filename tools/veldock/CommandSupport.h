// What the console's commands share beyond their inputs (Input.h): loading the module, with
// the error reported the way every command does, and the docking of an imported diagram
// written back into its file (`dock`, `check --fix`).
#pragma once

#include <ostream>

#include "Input.h"
#include "output/Snapshot.h"
#include "run/ModuleServices.h"

namespace veldock {

// The loaded module; null, after "veldock: REASON" on errors, when it cannot be loaded.
const ModuleServices* LoadModule(std::ostream& errors);

// The diagram file `input` was read from, with every shape under its docking father in
// `snapshot` (the run of input's scenario); false with the reason.
bool WriteDockingBack(const LoadedInput& input, const FileSnapshot& snapshot, std::string& text,
                      std::string& error);

}  // namespace veldock
