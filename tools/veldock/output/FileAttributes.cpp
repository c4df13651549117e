#include <unordered_map>

#include "output/Snapshot.h"

namespace veldock {

void AddFileAttributes(FileSnapshot& snapshot, const Script& script) {
    std::unordered_map<std::string, const SymbolSpec*> specs;
    for (const auto& statement : script.Statements)
        if (statement.Kind == Op::DeclareSymbol || statement.Kind == Op::Create)
            specs[statement.Name] = &statement.Symbol;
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
