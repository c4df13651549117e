// Why a symbol is docked where it is: the walk that docking into the smallest container makes
// for it, replayed on a finished run's snapshot.
//
// The walk starts at the view's container and, at each level, offers the symbol to the docked
// child containers in the order the module keeps them (smallest area first); the first that
// strictly encloses it takes it and the walk goes on below it; where none takes it, the walk
// ends. Each offer says why the container refused (about to be destroyed, not a super
// container, touching borders, sticking out, not a number) or that it took the symbol.
//
// The walk reads only the snapshot, so explaining calls nothing in the module and changes
// nothing. Which containers refuse every insertion is not readable through the docking
// interfaces; RefusingContainers gives them from the statements that set that mark.
//
//   const auto found = FindSymbol(snapshot, "a");
//   Explanation why = Explain(*found.View, found.Symbol, RefusingContainers(script));
//   WriteExplanation(why, std::cout);
#pragma once

#include <ostream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "output/Snapshot.h"
#include "script/Ast.h"

namespace veldock {

struct WalkOffer {
    int Level = 0;       // 0 for the view, 1 for its child containers, ...
    int Container = -1;  // index in the view's Symbols; -1 for the view
    std::string Name;
    Box Bounds;
    double Area = 0.0;
    bool Took = false;
    std::string Reason;  // why it refused; empty when it took the symbol
};

struct Explanation {
    std::string Symbol;
    std::string View;
    std::vector<WalkOffer> Offers;  // in the order the walk makes them
    // Where the walk ends and where the snapshot has the symbol docked: an index in the
    // view's Symbols, -1 for the view, -2 for docked nowhere.
    int EndsAt = -2;
    int Father = -2;
    std::string EndsAtName;  // "none" for docked nowhere
    std::string FatherName;
    // False for a kind the module docks nowhere (it answers neither docking interface): no
    // container is offered it, and Offers is empty.
    bool Docks = true;
    std::string LateType;
    // The label of each symbol named above that has one, by name.
    std::unordered_map<std::string, std::string> Labels;
};

struct FoundSymbol {
    const SnapshotView* View = nullptr;  // null: no view holds a symbol of that name
    int Symbol = -1;
};

FoundSymbol FindSymbol(const FileSnapshot& snapshot, const std::string& name);
// The names of the symbols of every view, in the views' order, for a caller to tell what it
// can explain: the first `most` of them, and how many more there are.
std::string KnownSymbolNames(const FileSnapshot& snapshot, std::size_t most);

// The walk for view.Symbols[symbol]; refusing names the containers marked to refuse.
Explanation Explain(const SnapshotView& view, int symbol,
                    const std::unordered_set<std::string>& refusing);

// The containers whose mark to refuse insertions the statements leave set: `set-destroyed
// NAME true` and `on-remove NAME` set it, `set-destroyed NAME false` clears it. A deleted
// container leaves its view, and the undo that brings it back clears the mark, so `delete`
// forgets it too.
std::unordered_set<std::string> RefusingContainers(const Script& script);

// The walk as indented text, one offer a line, and a closing line on where it ends.
void WriteExplanation(const Explanation& explanation, std::ostream& out);

}  // namespace veldock
