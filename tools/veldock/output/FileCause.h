// Why a symbol is docked elsewhere than the parent its diagram file gives it, said from the
// file's side: the one place that judges it, used by the report, `check`, the JSON (and so the
// studio) and `explain`.
//
//   if (auto difference = FileDifferenceOf(view, symbol)) print(difference->Cause);
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "output/Snapshot.h"

namespace veldock {

struct FileDifference {
    std::string Category;  // one of a fixed set, for counting: "sticks out", "touches a border"...
    std::string Cause;     // the sentence for a person: "sticks out of m (left by 5)"
};

// The symbols of one view by name, filed on the first question: judging every symbol of a
// view asks it once per symbol with a file parent.
class SymbolsByName {
public:
    explicit SymbolsByName(const SnapshotView& view) : View(view) {}
    // The position of the symbol in the view's Symbols; -1 when none has that name.
    int Find(const std::string& name) const;

private:
    const SnapshotView& View;
    mutable std::unordered_map<std::string_view, int> Positions;
};

// Nothing when the symbol has no file parent or is docked in it. Give the view's symbols by
// name when judging more than one symbol of it.
std::optional<FileDifference> FileDifferenceOf(const SnapshotView& view,
                                               const SnapshotSymbol& symbol);
std::optional<FileDifference> FileDifferenceOf(const SnapshotView& view,
                                               const SnapshotSymbol& symbol,
                                               const SymbolsByName& names);

// One symbol docked elsewhere than its file parent.
struct ListedDifference {
    const SnapshotView* View = nullptr;
    const SnapshotSymbol* Symbol = nullptr;
    FileDifference Difference;
};

// Every symbol of the file's views that has a file parent and is docked elsewhere, in the
// views' order; `compared` counts the symbols with a file parent.
std::vector<ListedDifference> ListDifferences(const FileSnapshot& file, int& compared);

// The name of the symbol's docking father: a symbol, the view, or "none".
std::string FatherName(const SnapshotView& view, const SnapshotSymbol& symbol);

}  // namespace veldock
