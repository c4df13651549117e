// The console's commands, as main dispatches them. Each gives the process's exit code.
#pragma once

#include <string>
#include <vector>

namespace veldock {

struct RunOptions {
    bool Tree = false;
    bool Events = false;
    std::string SvgPath;
    std::string JsonPath;
    // Whether the host's documents answer a geometry generation (the module's indexed walk).
    bool IndexedWalk = true;
    std::vector<std::string> Files;  // empty: the bundled tour
};

// 0 when every expectation held, 1 when one failed, 2 on a file or syntax error.
int RunCommand(const RunOptions& options);

// Writes the generated scenario to the output path, or to stdout when it is empty.
int GenCommand(const std::vector<std::string>& arguments);

// The bundled tour scenario, built into the console.
extern const char* const TourScenario;

}  // namespace veldock
