// Why a symbol is docked elsewhere than the parent its diagram file gives it, said from the
// file's side: the one place that judges it, used by the report, `check`, the JSON (and so the
// studio) and `explain`.
//
//   if (auto difference = FileDifferenceOf(view, symbol)) print(difference->Cause);
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "output/Snapshot.h"

namespace veldock {

struct FileDifference {
    std::string Category;  // one of a fixed set, for counting: "sticks out", "touches a border"...
    std::string Cause;     // the sentence for a person: "sticks out of m (left by 5)"
};

// Nothing when the symbol has no file parent or is docked in it.
std::optional<FileDifference> FileDifferenceOf(const SnapshotView& view,
                                               const SnapshotSymbol& symbol);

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
