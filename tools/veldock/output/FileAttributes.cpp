#include <string_view>
#include <unordered_map>

#include "output/Snapshot.h"

namespace veldock {

bool GivesFileAttributes(const Statement& statement) {
    const bool declares = statement.Kind == Op::DeclareSymbol || statement.Kind == Op::Create;
    return declares && !(statement.Symbol.Label.empty() && statement.Symbol.FileParent.empty());
}

void AddFileAttributes(FileSnapshot& snapshot, const Script& script) {
    // Only the symbols with a label or a file parent have anything to copy; a scenario that
    // was not imported from a diagram file has none.
    std::unordered_map<std::string_view, const SymbolSpec*> specs;
    for (const auto& statement : script.Statements)
        if (GivesFileAttributes(statement))
            specs[statement.Name] = &statement.Symbol;
    if (specs.empty())
        return;
    for (auto& view : snapshot.Views)
        for (auto& symbol : view.Symbols) {
            const auto found = specs.find(symbol.Name);
            if (found == specs.end())
                continue;
            symbol.Label = found->second->Label;
            symbol.FileParent = found->second->FileParent;
            symbol.FileNote = found->second->FileNote;
        }
}

}  // namespace veldock
