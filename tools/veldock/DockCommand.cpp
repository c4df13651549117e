/*
 * Runs a diagram file through the docking module and writes it out again with the fathers the run
 * found. Control is a straight line in which each step needs the one before: check both paths,
 * load the input, load the module, run the scenario, build the new text, write it. The first step
 * that fails ends the command with a nonzero code.
 */
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <utility>

#include "CommandSupport.h"
#include "Commands.h"
#include "Input.h"
#include "RunFile.h"

namespace veldock {
namespace {

struct DockArguments {
    std::string File;
    std::string Output;
    import::ContainerRule Rule = import::ContainerRule::Nested;
};

int Dock(const DockArguments& arguments) {
    if (const std::string problem = DiagramInputProblem(arguments.File); !problem.empty()) {
        std::cerr << "veldock dock: " << problem << '\n';
        return 2;
    }
    const std::string problem = OutputPathProblem("-o", arguments.Output, {arguments.File});
    if (!problem.empty()) {
        std::cerr << "veldock dock: " << problem << '\n';
        return 2;
    }
    LoadedInput input;
    std::string error;
    if (!LoadInput(arguments.File, arguments.Rule, input, error)) {
        std::cerr << "veldock dock: " << error << '\n';
        return 2;
    }
    // Loads directly instead of through LoadModule, so that the message carries this command's own
    // prefix.
    const ModuleServices* module = ModuleServices::Load(error);
    if (!module) {
        std::cerr << "veldock dock: " << error << '\n';
        return 2;
    }
    FileRunSettings settings;
    // The write-back reads each father from the snapshot, so the run has to produce one.
    settings.Snapshot = true;
    // Only the scenario text is moved out of input; WriteDockingBack still needs its bytes,
    // diagram and imported names.
    const FileRun run =
        RunScenarioText(*module, arguments.File, std::move(input.Scenario), settings);
    // A nonzero exit code is passed on unchanged; a run that ends with 0 but has no snapshot
    // leaves nothing to write back and becomes 2.
    if (run.ExitCode != 0 || !run.Snapshot)
        return run.ExitCode ? run.ExitCode : 2;
    std::string text;
    // The whole result is built in memory first, so a failure here returns before WriteOutput is
    // called.
    if (!WriteDockingBack(input, *run.Snapshot, text, error)) {
        std::cerr << "veldock dock: " << error << '\n';
        return 2;
    }
    if (!WriteOutput(arguments.Output, text, error)) {
        std::cerr << "veldock dock: " << error << '\n';
        return 2;
    }
    return 0;
}

}  // namespace

void AddDockCommand(CLI::App& app, int& exitCode) {
    // Shared with the callback because CLI11 fills the options and calls it during parsing, after
    // this function has returned.
    auto arguments = std::make_shared<DockArguments>();
    CLI::App* command = app.add_subcommand(
        "dock",
        "Dock a draw.io or GraphML file and write it back with every shape's parent set to its "
        "docking father (geometry made relative to it; everything else kept).");
    command->add_option("file", arguments->File, "the diagram file")->required()->type_name("FILE");
    command->add_option("-o,--output", arguments->Output, "the diagram file to write")
        ->required()
        ->type_name("OUT");
    AddContainerRuleOption(*command, arguments->Rule);
    command->callback([arguments, &exitCode] { exitCode = Dock(*arguments); });
}

}  // namespace veldock
