/*
 * Replays the docking walk for one symbol from snapshot data and prints it as text. Explain
 * records an offer for each container tried, with the reason for a refusal, and descends through
 * whichever takes the symbol until none does. An empty reason is what counts as taking it, so the
 * containment test both decides the walk and words its result. WriteExplanation then compares the
 * end of the walk with the father recorded in the snapshot. Indices follow one convention
 * throughout: 0 and up for a symbol of the view, -1 for the view itself, -2 for nowhere.
 */
#include "explain/Explain.h"

#include <cmath>

#include "script/Numbers.h"

namespace veldock {
namespace {

// Used for display only: the walk relies on the order of the child lists and does not compare
// areas.
double AreaOf(const Box& box) {
    return (box.Max1 - box.Min1) * (box.Max2 - box.Min2);
}

// Rejects NaN alone; infinite bounds pass.
bool IsNumber(const Box& box) {
    return !std::isnan(box.Min1) && !std::isnan(box.Max1) && !std::isnan(box.Min2) &&
           !std::isnan(box.Max2);
}

// Gives "left", "left and top" or "left, right and top".
std::string JoinSides(const std::vector<std::string>& sides) {
    std::string out;
    for (std::size_t i = 0; i < sides.size(); ++i)
        out += (i == 0 ? "" : i + 1 == sides.size() ? " and " : ", ") + sides[i];
    return out;
}

// Why `inner` is not strictly inside `outer`; empty when it is. The low and high first
// coordinates are the left and right, the low and high second ones the bottom and top.
std::string Containment(const Box& inner, const Box& outer) {
    // This has to come first: comparisons with NaN are false, so such a box would show no side
    // touching or outside and would pass as enclosed.
    if (!IsNumber(inner) || !IsNumber(outer))
        return "a box is not a number";
    struct Side {
        const char* Name;
        double Inner;
        double Outer;
        bool Low;
    };
    // For a low side, being outside means a smaller coordinate than the outer box; for a high
    // side, a larger one.
    const Side sides[] = {{"left", inner.Min1, outer.Min1, true},
                          {"right", inner.Max1, outer.Max1, false},
                          {"bottom", inner.Min2, outer.Min2, true},
                          {"top", inner.Max2, outer.Max2, false}};
    std::vector<std::string> touching;
    std::vector<std::string> outside;
    for (const Side& side : sides) {
        // Equality is exact, with no tolerance. An inner box of 0..10 by 2..12 in an outer one of
        // 0..20 by 0..10 meets it at the left and passes it at the top: "sticks out on the top;
        // touches the left border".
        if (side.Inner == side.Outer)
            touching.emplace_back(side.Name);
        else if (side.Low ? side.Inner < side.Outer : side.Inner > side.Outer)
            outside.emplace_back(side.Name);
    }
    std::string reason;
    if (!outside.empty())
        reason = "sticks out on the " + JoinSides(outside);
    if (!touching.empty())
        reason += (reason.empty() ? "" : "; ") + std::string("touches the ") + JoinSides(touching) +
                  (touching.size() == 1 ? " border" : " borders");
    return reason;
}

std::string NameAt(const SnapshotView& view, int index) {
    return index >= 0 ? view.Symbols[index].Name : index == -1 ? view.Name : "none";
}

}  // namespace

// The first match in view order wins when two views hold the same name. The result points into the
// snapshot, which must outlive it.
FoundSymbol FindSymbol(const FileSnapshot& snapshot, const std::string& name) {
    for (const SnapshotView& view : snapshot.Views)
        for (std::size_t i = 0; i < view.Symbols.size(); ++i)
            if (view.Symbols[i].Name == name)
                return {&view, static_cast<int>(i)};
    return {};
}

std::string KnownSymbolNames(const FileSnapshot& snapshot, std::size_t most) {
    std::string names;
    std::size_t count = 0;
    for (const SnapshotView& view : snapshot.Views)
        for (const SnapshotSymbol& symbol : view.Symbols) {
            // Counting goes on past the limit to give the remainder: five symbols with a limit of
            // 2 read "a, b and 3 more".
            if (count++ < most)
                names += (names.empty() ? "" : ", ") + symbol.Name;
        }
    if (count == 0)
        return "none";
    if (count > most)
        names += " and " + std::to_string(count - most) + " more";
    return names;
}

// The index must be valid for view.Symbols, as it is used unchecked; a failed FindSymbol gives a
// null view and -1, so callers have to test for that first.
Explanation Explain(const SnapshotView& view, int symbol,
                    const std::unordered_set<std::string>& refusing) {
    const SnapshotSymbol& object = view.Symbols[symbol];
    Explanation result;
    result.Symbol = object.Name;
    result.View = view.Name;
    result.Father = object.Father;
    result.FatherName = NameAt(view, object.Father);
    result.LateType = object.LateType;
    // Labels are gathered for the whole view, since an offer may name a container other than the
    // symbol or its father.
    for (const SnapshotSymbol& named : view.Symbols)
        if (!named.Label.empty())
            result.Labels.emplace(named.Name, named.Label);
    // Returns before the first offer, leaving Offers empty and EndsAt at -2.
    if (!object.Container && !object.Containee) {
        result.Docks = false;
        result.EndsAtName = NameAt(view, -2);
        return result;
    }

    // The view: a super container whose box must strictly enclose the symbol.
    WalkOffer top;
    top.Name = view.Name;
    top.Bounds = view.Bounds;
    top.Area = AreaOf(view.Bounds);
    // The tests run in order and the first that applies is the only reason given, so a view marked
    // to refuse is not also checked for containment.
    if (!view.HasBounds)
        top.Reason = "the view answers no docking container";
    else if (refusing.count(view.Name))
        top.Reason = "it is about to be destroyed";
    else
        top.Reason = Containment(object.Bounds, view.Bounds);
    top.Took = top.Reason.empty();
    result.Offers.push_back(top);
    if (!top.Took) {
        result.EndsAtName = NameAt(view, -2);
        return result;
    }

    // Below the view, a container takes the symbol as soon as it encloses it, and the
    // snapshot's tree has no container inside its own subtree, so the walk never comes back
    // up: it is a descent, one level per step.
    int at = -1;
    for (int level = 1;; ++level) {
        // List order decides: if two siblings both enclose the symbol, the earlier one takes it
        // and the later one gets no offer.
        const std::vector<int>& offered =
            at < 0 ? view.TopLevelContainers : view.Symbols[at].ChildContainers;
        // Here -2 means that no child took the symbol. It is not copied into `at`, so a walk that
        // got past the view ends at the view or at a container below it, not at nowhere.
        int taker = -2;
        for (const int child : offered) {
            const SnapshotSymbol& container = view.Symbols[child];
            WalkOffer offer;
            offer.Level = level;
            offer.Container = child;
            offer.Name = container.Name;
            offer.Bounds = container.Bounds;
            offer.Area = AreaOf(container.Bounds);
            // The order of these tests picks the wording. A container that is also a containee can
            // meet itself in the list; its box would be refused anyway for touching all four
            // borders, but the earlier test gives the plainer reason.
            if (refusing.count(container.Name))
                offer.Reason = "it is about to be destroyed";
            else if (!object.Containee)
                offer.Reason = "not a super container: a symbol that is only a container docks "
                               "in the view alone";
            else if (child == symbol)
                offer.Reason = "it is the symbol itself";
            else
                offer.Reason = Containment(object.Bounds, container.Bounds);
            offer.Took = offer.Reason.empty();
            result.Offers.push_back(offer);
            if (offer.Took) {
                taker = child;
                break;
            }
        }
        if (taker == -2)
            break;
        at = taker;
    }
    result.EndsAt = at;
    result.EndsAtName = NameAt(view, at);
    return result;
}

// Statements are replayed in script order, so the last one to concern a name decides: `on-remove
// A` followed by `set-destroyed A false` leaves A unmarked.
std::unordered_set<std::string> RefusingContainers(const Script& script) {
    std::unordered_set<std::string> marked;
    for (const Statement& statement : script.Statements) {
        if (statement.Kind == Op::SetDestroyed && statement.Flag)
            marked.insert(statement.Name);
        else if (statement.Kind == Op::SetDestroyed || statement.Kind == Op::Delete)
            marked.erase(statement.Name);
        else if (statement.Kind == Op::OnRemove)
            marked.insert(statement.Name);
    }
    return marked;
}

void WriteExplanation(const Explanation& explanation, std::ostream& out) {
    // A symbol by its label, with its name after it, when it has one.
    const auto named = [&](const std::string& name) {
        // A symbol `a` labelled Start prints as "Start" (a); one whose label equals its name
        // prints the name once.
        const auto label = explanation.Labels.find(name);
        return label == explanation.Labels.end() || label->second == name
                   ? name
                   : "\"" + label->second + "\" (" + name + ")";
    };
    if (!explanation.Docks) {
        out << named(explanation.Symbol) << " is a " << explanation.LateType
            << ", a kind the module does not dock: no container is offered it, and it stays "
               "docked nowhere\n";
        return;
    }
    out << "why " << named(explanation.Symbol) << " is docked in " << named(explanation.FatherName)
        << " (view " << explanation.View << "):\n";
    for (const WalkOffer& offer : explanation.Offers) {
        // Two spaces for the view and two more for each level, so siblings line up and the taker's
        // children stand one step further in.
        out << std::string(2 + 2 * static_cast<std::size_t>(offer.Level), ' ');
        // The view's box is the whole plane: its area says nothing a person can use.
        if (offer.Level == 0)
            out << offer.Name << " (the view): "
                << (offer.Took ? "takes every symbol it holds" : "refuses: " + offer.Reason);
        else
            out << named(offer.Name) << " (area " << FormatNumber(offer.Area)
                << "): " << (offer.Took ? "takes it" : "refuses: " + offer.Reason);
        out << '\n';
    }
    out << "  the walk ends at " << named(explanation.EndsAtName);
    // Agreement covers -2 on both sides, which reads as docked nowhere. When the two differ, both
    // places are printed.
    if (explanation.EndsAt == explanation.Father)
        out << (explanation.Father == -2 ? ": docked nowhere" : ", its father");
    else
        out << ", but the module has it docked in " << named(explanation.FatherName)
            << " (the docking is stale)";
    out << '\n';
}

}  // namespace veldock
