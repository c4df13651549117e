#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <unordered_map>
#include <utility>

#include "Commands.h"
#include "Input.h"
#include "RunFile.h"
#include "import/WriteBack.h"

namespace veldock {
namespace {

struct DockArguments {
    std::string File;
    std::string Output;
    import::ContainerRule Rule = import::ContainerRule::Nested;
};

// Each shape's docking father as a shape index of its page (-1: the page). A symbol docked
// nowhere keeps its parent in the file.
std::vector<std::vector<int>> Fathers(const LoadedInput& input, const FileSnapshot& snapshot) {
    const import::Diagram& diagram = *input.Diagram;
    std::vector<std::vector<int>> fathers;
    for (std::size_t p = 0; p < diagram.Pages.size(); ++p) {
        auto& page = fathers.emplace_back();
        const SnapshotView* view = nullptr;
        for (const auto& candidate : snapshot.Views)
            if (candidate.Name == input.Imported.ViewNames[p])
                view = &candidate;
        const auto& names = input.Imported.ShapeNames[p];
        std::unordered_map<std::string, int> shapeOf;
        for (std::size_t s = 0; s < names.size(); ++s)
            shapeOf.emplace(names[s], static_cast<int>(s));
        std::unordered_map<std::string, const SnapshotSymbol*> symbolOf;
        if (view)
            for (const auto& symbol : view->Symbols)
                symbolOf.emplace(symbol.Name, &symbol);
        for (std::size_t s = 0; s < names.size(); ++s) {
            const auto found = symbolOf.find(names[s]);
            int father = diagram.Pages[p].Shapes[s].Parent;
            if (found != symbolOf.end() && found->second->Father != -2)
                father = found->second->Father == -1
                             ? -1
                             : shapeOf.at(view->Symbols[found->second->Father].Name);
            page.push_back(father);
        }
    }
    return fathers;
}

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
    const ModuleServices* module = ModuleServices::Load(error);
    if (!module) {
        std::cerr << "veldock dock: " << error << '\n';
        return 2;
    }
    FileRunSettings settings;
    settings.Snapshot = true;
    const FileRun run =
        RunScenarioText(*module, arguments.File, std::move(input.Scenario), settings);
    if (run.ExitCode != 0 || !run.Snapshot)
        return run.ExitCode ? run.ExitCode : 2;
    std::string text;
    if (!import::WriteBack(input.Bytes, *input.Diagram, Fathers(input, *run.Snapshot), text,
                           error)) {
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
