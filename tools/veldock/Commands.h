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
    std::vector<std::string> Files;  // empty: the bundled tour
};

// 0 when every expectation held, 1 when one failed, 2 on a file or syntax error.
int RunCommand(const RunOptions& options);

// Writes the generated scenario to the output path, or to stdout when it is empty.
int GenCommand(const std::vector<std::string>& arguments);

// `explain FILE NAME`: runs the file and prints the docking walk for NAME. 0 when explained,
// 2 on a usage, file or syntax error or an unknown name.
int ExplainCommand(const std::vector<std::string>& arguments);

// `serve [FILE] [--port N] [--host ADDR]`: the studio, until SIGINT or SIGTERM. 0 when it
// stopped on a signal, 2 on a usage, file or syntax error or an address it cannot bind.
int ServeCommand(const std::vector<std::string>& arguments);

// The bundled tour scenario, built into the console.
extern const char* const TourScenario;

}  // namespace veldock
