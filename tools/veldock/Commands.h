// The console's subcommands. Each file of a subcommand has one registration function that
// adds the subcommand, its options and its action to the command line; main calls them in
// turn. The action stores the process's exit code in `exitCode`.
#pragma once

#include <string>
#include <vector>

#include "import/Scenario.h"

namespace CLI {
class App;
}

namespace veldock {

void AddRunCommand(CLI::App& app, int& exitCode);
void AddGenCommand(CLI::App& app, int& exitCode);
void AddImportCommand(CLI::App& app, int& exitCode);
void AddDockCommand(CLI::App& app, int& exitCode);
// `explain FILE NAME`: runs the file and prints the docking walk for NAME. 0 when explained,
// 2 on a usage, file or syntax error or an unknown name.
void AddExplainCommand(CLI::App& app, int& exitCode);
// `serve [FILE] [--port N] [--host ADDR]`: the studio, until SIGINT or SIGTERM. 0 when it
// stopped on a signal, 2 on a usage, file or syntax error or an address it cannot bind.
void AddServeCommand(CLI::App& app, int& exitCode);

// `check FILE|DIR... [--format F] [--fix] [-j N]`: the shapes whose docking father is not
// their file parent. 0 when none, 1 when some, 2 when a file cannot be read or written.
void AddCheckCommand(CLI::App& app, int& exitCode);

// The bundled tour scenario, built into the console.
extern const char* const TourScenario;

// `--containers RULE`, shared by the subcommands that import diagram files.
void AddContainerRuleOption(CLI::App& command, import::ContainerRule& rule);

}  // namespace veldock
