/*
 * Answers why one named symbol is docked where it is, by running the whole scenario and then
 * examining the final snapshot. The input is parsed before the module is loaded, so a syntax error
 * is reported without it. The parsed program is used three times: to run, to add the file's
 * attributes to the snapshot, and to find the containers that refuse. The explanation goes to
 * standard output and errors go to standard error.
 */
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "CommandSupport.h"
#include "Commands.h"
#include "Input.h"
#include "explain/Explain.h"
#include "output/FileCause.h"
#include "run/Executor.h"
#include "script/Parser.h"

namespace veldock {
namespace {

struct ExplainArguments {
    std::string File;
    std::string Name;
    import::ContainerRule Rule = import::ContainerRule::Nested;
};

int Explain(const ExplainArguments& arguments) {
    LoadedInput input;
    std::string error;
    if (!LoadInput(arguments.File, arguments.Rule, input, error)) {
        std::cerr << "veldock explain: " << error << '\n';
        return 2;
    }
    const ParseResult parsed = ParseScript(input.Scenario);
    if (parsed.Error) {
        std::cerr << FormatSyntaxError(arguments.File, *parsed.Error) << '\n';
        return 2;
    }
    // LoadModule has already written the reason, so a null result needs only the exit code.
    const ModuleServices* module = LoadModule(std::cerr);
    if (!module)
        return 2;
    RunSettings settings;
    settings.Diagnostics = &std::cerr;
    Executor executor(*module, arguments.File, settings);
    executor.Run(parsed.Program.Statements);
    FileSnapshot snapshot = executor.Snapshot();
    // Has to come before the comparison with the file parent below, which works on the snapshot's
    // symbols.
    AddFileAttributes(snapshot, parsed.Program);
    const FoundSymbol found = FindSymbol(snapshot, arguments.Name);
    // A null View means that the name was not found; otherwise Symbol is an index into that view's
    // Symbols.
    if (!found.View) {
        std::cerr << "veldock explain: no symbol named '" << arguments.Name << "' in "
                  << arguments.File << "; its symbols: " << KnownSymbolNames(snapshot, 20) << '\n';
        return 2;
    }
    WriteExplanation(Explain(*found.View, found.Symbol, RefusingContainers(parsed.Program)),
                     std::cout);
    const SnapshotSymbol& symbol = found.View->Symbols[found.Symbol];
    // Printed only when there is a difference to report. It is extra information and leaves the
    // exit code at 0, unlike in `check`, where a difference gives 1.
    if (const auto difference = FileDifferenceOf(*found.View, symbol))
        std::cout << "file parent " << symbol.FileParent
                  << ", not its father: " << difference->Cause << '\n';
    // The stream's state turns a failed write to standard output into exit code 2.
    return std::cout ? 0 : 2;
}

}  // namespace

void AddExplainCommand(CLI::App& app, int& exitCode) {
    auto arguments = std::make_shared<ExplainArguments>();
    CLI::App* command = app.add_subcommand(
        "explain",
        "Run the file and print why NAME is docked where it is: each container offered, in "
        "order, with its area and why it refused or took the symbol. Explaining changes nothing.");
    command->add_option("file", arguments->File, "a scenario or diagram file")
        ->required()
        ->type_name("FILE");
    command->add_option("name", arguments->Name, "the symbol to explain")
        ->required()
        ->type_name("NAME");
    AddContainerRuleOption(*command, arguments->Rule);
    command->callback([arguments, &exitCode] { exitCode = Explain(*arguments); });
}

}  // namespace veldock
