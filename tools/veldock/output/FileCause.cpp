/*
 * Explains where docking disagrees with the diagram file a symbol came from. ListDifferences walks
 * the views with one name index each; FileDifferenceOf looks up the file parent there and gives
 * nothing when the symbol is docked to it. Otherwise Geometric picks a category from the boxes,
 * the first match winning, and the symbol's file notes then refine it. Fathers and looked-up
 * parents share one numbering: an index into the view's symbols, or -1 for the view; a father of
 * -2 means docked nowhere.
 */
#include "output/FileCause.h"

#include <algorithm>
#include <cmath>

#include "script/Numbers.h"

namespace veldock {
namespace {

// Below this a stick-out or gap is the rounding of a rotated box, not a drawing's intent.
constexpr double Rounding = 1e-6;

bool Same(const Box& a, const Box& b) {
    return a.Min1 == b.Min1 && a.Max1 == b.Max1 && a.Min2 == b.Min2 && a.Max2 == b.Max2;
}

// Strict on the four sides: a box that shares even one edge with `outer` is not inside.
bool StrictlyInside(const Box& inner, const Box& outer) {
    return outer.Min1 < inner.Min1 && inner.Max1 < outer.Max1 && outer.Min2 < inner.Min2 &&
           inner.Max2 < outer.Max2;
}

double Area(const Box& box) {
    return (box.Max1 - box.Min1) * (box.Max2 - box.Min2);
}

// The crossed sides as text for the message, and the largest overhang, which Geometric holds
// against Rounding.
struct Sides {
    std::string Text;
    double Largest = 0.0;
};

// The sides of `outer` that `inner` crosses, each with how far.
Sides Crossed(const Box& inner, const Box& outer) {
    Sides sides;
    const auto add = [&](double by, const char* side) {
        // Written as a negation so that a NaN distance is skipped too.
        if (!(by > 0))
            return;
        sides.Text +=
            (sides.Text.empty() ? "" : ", ") + std::string(side) + " by " + FormatNumber(by);
        sides.Largest = std::max(sides.Largest, by);
    };
    // Axis 1 runs to the right and axis 2 upwards, so Max2 is the top. An inner box from -3 to 5
    // in an outer one from 0 to 10 crosses "left" by 3; its right side gives -5 and is skipped.
    add(outer.Min1 - inner.Min1, "left");
    add(inner.Max1 - outer.Max1, "right");
    add(inner.Max2 - outer.Max2, "top");
    add(outer.Min2 - inner.Min2, "bottom");
    return sides;
}

// Compares edges exactly, without a tolerance. Geometric asks only after Crossed found nothing, so
// an equal edge then means contact from within.
std::string Touched(const Box& inner, const Box& outer) {
    std::string sides;
    const auto add = [&](bool hit, const char* side) {
        if (hit)
            sides += (sides.empty() ? "" : ", ") + std::string(side);
    };
    add(inner.Min1 == outer.Min1, "left");
    add(inner.Max1 == outer.Max1, "right");
    add(inner.Max2 == outer.Max2, "top");
    add(inner.Min2 == outer.Min2, "bottom");
    return sides;
}

// Matches anywhere in the note, so "rotated" is also found in "in rotated group ".
bool Notes(const SnapshotSymbol& symbol, const std::string& what) {
    return symbol.FileNote.find(what) != std::string::npos;
}

// The text of the note that starts with `prefix`, up to the next "; ".
std::string NoteAfter(const SnapshotSymbol& symbol, const std::string& prefix) {
    // With the prefix "in group ", the note "in group A; rotated" gives "A". "in rotated group B"
    // does not contain that prefix, so the two kinds of group stay apart. An empty result means no
    // such note.
    const std::size_t at = symbol.FileNote.find(prefix);
    if (at == std::string::npos)
        return {};
    const std::size_t start = at + prefix.size();
    const std::size_t end = symbol.FileNote.find("; ", start);
    return symbol.FileNote.substr(start, end == std::string::npos ? end : end - start);
}

// The cause on the geometry alone.
FileDifference Geometric(const SnapshotView& view, const SnapshotSymbol& symbol, int parent) {
    // The order of the tests decides the category: each later one relies on the earlier ones
    // having failed.
    if (symbol.Father == -2)
        return {"not docked", "docked nowhere"};
    const SnapshotSymbol* father = symbol.Father >= 0 ? &view.Symbols[symbol.Father] : nullptr;
    // `father` is not null here: the caller has already returned for a father equal to `parent`,
    // which rules out -1, and -2 is handled above.
    if (parent < 0)
        return {"drawn over a container the file does not nest it in",
                "drawn over " + father->Name + ", which the file does not nest it in"};
    const SnapshotSymbol& file = view.Symbols[parent];
    if (!file.Container)
        return {"file parent no container",
                file.Name + " (" + file.LateType + ") does not dock symbols"};
    // Before the border tests, since equal boxes touch on each side and would be reported as a
    // touch.
    if (Same(symbol.Bounds, file.Bounds))
        return {"same box", "has the same box as " + file.Name};
    const Sides out = Crossed(symbol.Bounds, file.Bounds);
    const bool rotated = Notes(symbol, "rotated");
    // An overhang of 4e-7 counts as rounding only when the symbol is noted as rotated; otherwise
    // it is reported as sticking out.
    if (!out.Text.empty() && rotated && out.Largest < Rounding)
        return {"rotated group rounding", "sticks out of " + file.Name + " (" + out.Text +
                                              ") only by the rounding of a rotated box"};
    if (!out.Text.empty())
        return {"sticks out", "sticks out of " + file.Name + " (" + out.Text + ")"};
    const std::string touched = Touched(symbol.Bounds, file.Bounds);
    if (!touched.empty() && rotated)
        return {"rotated group rounding",
                "touches the " + touched + " border of " + file.Name + " in a rotated box"};
    if (!touched.empty())
        return {"touches a border", "touches the " + touched + " border of " + file.Name};
    // From here on the symbol neither crosses nor touches the file parent's border, so the cause
    // lies in the father it got instead. A null father means it is docked to the view, which
    // leaves the last answer.
    if (father && StrictlyInside(father->Bounds, file.Bounds))
        return {"inside a smaller sibling",
                "inside " + father->Name + ", a smaller container in " + file.Name};
    if (father && Area(father->Bounds) < Area(file.Bounds))
        return {"overlapping containers",
                "inside " + father->Name + ", which overlaps " + file.Name + " and is smaller"};
    return {"file parent docked elsewhere",
            file.Name + " holds it but is not docked where it could take it"};
}

}  // namespace

std::string FatherName(const SnapshotView& view, const SnapshotSymbol& symbol) {
    if (symbol.Father >= 0)
        return view.Symbols[symbol.Father].Name;
    return symbol.Father == -1 ? view.Name : "none";
}

int SymbolsByName::Find(const std::string& name) const {
    // The index is built on the first lookup and then kept, so symbols added or renamed later are
    // not seen. Of repeated names the last position wins.
    if (Positions.empty())
        for (std::size_t i = 0; i < View.Symbols.size(); ++i)
            Positions[View.Symbols[i].Name] = static_cast<int>(i);
    const auto found = Positions.find(name);
    return found == Positions.end() ? -1 : found->second;
}

std::optional<FileDifference> FileDifferenceOf(const SnapshotView& view,
                                               const SnapshotSymbol& symbol) {
    // Builds an index for this one call; a caller with many symbols of a view should share one, as
    // ListDifferences does.
    return FileDifferenceOf(view, symbol, SymbolsByName(view));
}

std::optional<FileDifference> FileDifferenceOf(const SnapshotView& view,
                                               const SnapshotSymbol& symbol,
                                               const SymbolsByName& names) {
    if (symbol.FileParent.empty())
        return std::nullopt;
    // A file parent that names no symbol of the view gives -1, which equals the father of a symbol
    // docked to the view, so the two count as agreeing.
    const int parent = names.Find(symbol.FileParent);
    if (symbol.Father == parent)
        return std::nullopt;
    FileDifference difference = Geometric(view, symbol, parent);
    // Compares with the category texts Geometric returns; rewording them there without changing
    // them here would turn off the collapsed case.
    const bool outside =
        difference.Category == "sticks out" || difference.Category == "touches a border";
    const std::string collapsed = NoteAfter(symbol, "in collapsed ");
    if (outside && !collapsed.empty())
        difference = {"inside a collapsed container too small",
                      "inside collapsed " + collapsed +
                          ", whose stored size does not hold it: " + difference.Cause};
    const std::string folder = NoteAfter(symbol, "in closed folder ");
    // Runs after the collapsed case and replaces its category, but keeps the cause found so far at
    // the end of the new text.
    if (!folder.empty())
        difference = {"hidden in a closed folder",
                      "hidden in closed folder " + folder + ": " + difference.Cause};
    const std::string group = NoteAfter(symbol, "in group ");
    // Groups only add to the cause; the category stays.
    if (!group.empty())
        difference.Cause += " (in group " + group + ")";
    const std::string rotatedGroup = NoteAfter(symbol, "in rotated group ");
    if (!rotatedGroup.empty())
        difference.Cause += " (in rotated group " + rotatedGroup + ")";
    return difference;
}

std::vector<ListedDifference> ListDifferences(const FileSnapshot& file, int& compared) {
    compared = 0;
    std::vector<ListedDifference> found;
    for (const auto& view : file.Views) {
        const SymbolsByName names(view);
        for (const auto& symbol : view.Symbols) {
            // Counts the symbols that have a file parent, whether or not docking agrees, so the
            // result can be set against a total.
            compared += !symbol.FileParent.empty();
            if (auto difference = FileDifferenceOf(view, symbol, names))
                found.push_back({&view, &symbol, std::move(*difference)});
        }
    }
    return found;
}

}  // namespace veldock
