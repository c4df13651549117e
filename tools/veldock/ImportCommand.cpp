/*
 * Turns one diagram file into scenario text, on standard output or in a file named with -o.
 * AddImportCommand binds the options to a shared struct, and its callback notes whether -o was
 * given before it calls Import. Import checks both paths, lets LoadInput read and convert the
 * file, then writes the result; a failure at any of these steps gives exit code 2.
 */
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "Commands.h"
#include "Input.h"

namespace veldock {
namespace {

struct ImportArguments {
    std::string File;
    std::string Output;
    // Tells -o "" from no -o at all: Output is empty in both cases, but the first is refused and
    // the second means standard output.
    bool OutputGiven = false;
    import::ContainerRule Rule = import::ContainerRule::Nested;
};

int Import(const ImportArguments& arguments) {
    // LoadInput passes a file with any other name through as its own scenario text, so without
    // this check the command would merely copy it.
    if (const std::string problem = DiagramInputProblem(arguments.File); !problem.empty()) {
        std::cerr << "veldock import: " << problem << '\n';
        return 2;
    }
    if (arguments.OutputGiven) {
        const std::string problem = OutputPathProblem("-o", arguments.Output, {arguments.File});
        if (!problem.empty()) {
            std::cerr << "veldock import: " << problem << '\n';
            return 2;
        }
    }
    LoadedInput input;
    std::string error;
    if (!LoadInput(arguments.File, arguments.Rule, input, error)) {
        std::cerr << "veldock import: " << error << '\n';
        return 2;
    }
    if (!arguments.OutputGiven) {
        std::cout << input.Scenario;
        return std::cout ? 0 : 2;
    }
    if (!WriteOutput(arguments.Output, input.Scenario, error)) {
        std::cerr << "veldock import: " << error << '\n';
        return 2;
    }
    return 0;
}

}  // namespace

void AddImportCommand(CLI::App& app, int& exitCode) {
    // The options write into this struct when the command line is parsed, after this function has
    // returned; the callback's copy of the pointer keeps it alive until then.
    auto arguments = std::make_shared<ImportArguments>();
    CLI::App* command = app.add_subcommand(
        "import",
        "Write a draw.io or GraphML file as a scenario (see docs/import.md): each page a view, "
        "each shape a symbol, each edge a route, and a dock of every view.");
    command->add_option("file", arguments->File, "the diagram file")->required()->type_name("FILE");
    CLI::Option* output = command
                              ->add_option("-o,--output", arguments->Output,
                                           "the scenario to write (default: "
                                           "standard output)")
                              ->type_name("OUT.dock");
    AddContainerRuleOption(*command, arguments->Rule);
    command->callback([arguments, output, &exitCode] {
        arguments->OutputGiven = output->count() > 0;
        exitCode = Import(*arguments);
    });
}

}  // namespace veldock
