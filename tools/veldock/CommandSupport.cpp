/*
 * Carries the docking result of a run back to the diagram file it came from, and loads the module
 * for commands that share one form of error message. The write-back joins two descriptions of the
 * same diagram by name: imported pages and shapes on one side, the snapshot's views and symbols on
 * the other. That join yields one father index per shape, in page order, which import::WriteBack
 * takes together with the input's bytes.
 */
#include "CommandSupport.h"

#include <unordered_map>

#include "import/WriteBack.h"

namespace veldock {
namespace {

// Each shape's docking father as a shape index of its page (-1: the page). A symbol docked
// nowhere, and a shape that is no symbol, keeps its parent in the file.
std::vector<std::vector<int>> Fathers(const LoadedInput& input, const FileSnapshot& snapshot) {
    const import::Diagram& diagram = *input.Diagram;
    std::vector<std::vector<int>> fathers;
    for (std::size_t p = 0; p < diagram.Pages.size(); ++p) {
        auto& page = fathers.emplace_back();
        // Stays null when no view has the page's name; symbolOf is then empty and every shape
        // keeps its file parent.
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
            const auto found = names[s].empty() ? symbolOf.end() : symbolOf.find(names[s]);
            int father = import::FileParentOf(diagram.Pages[p], static_cast<int>(s));
            // Father indexes view->Symbols, not the page's shapes, so it is translated through the
            // name: with shapes "", "box", "b" and symbols "box", "b", a Father of 0 becomes shape
            // 1. at() throws if the father's name is no shape of this page.
            if (found != symbolOf.end() && found->second->Father != -2)
                father = found->second->Father == -1
                             ? -1
                             : shapeOf.at(view->Symbols[found->second->Father].Name);
            page.push_back(father);
        }
    }
    return fathers;
}

}  // namespace

const ModuleServices* LoadModule(std::ostream& errors) {
    std::string error;
    const ModuleServices* module = ModuleServices::Load(error);
    if (!module)
        errors << "veldock: " << error << '\n';
    return module;
}

bool WriteDockingBack(const LoadedInput& input, const FileSnapshot& snapshot, std::string& text,
                      std::string& error) {
    return import::WriteBack(input.Bytes, *input.Diagram, Fathers(input, snapshot), text, error);
}

}  // namespace veldock
