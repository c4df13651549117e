#include "tests/support/InvariantChecker.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "docking/SymbolDocking.h"

namespace {

using Host = const VELBaseUnknown*;

Host HostOf(const VELBaseUnknown_var& handle) {
    return handle ? handle->GetImpl(0) : nullptr;
}

VELBaseUnknown_var Hold(Host host) {
    return VELBaseUnknown_var(const_cast<VELBaseUnknown*>(host));
}

struct Box {
    double Min1 = 0.0;
    double Max1 = 0.0;
    double Min2 = 0.0;
    double Max2 = 0.0;
    double Area() const { return (Max1 - Min1) * (Max2 - Min2); }
};

// Strictly inside on all four sides; false with NaN anywhere.
bool StrictlyInside(const Box& inner, const Box& outer) {
    return inner.Min1 > outer.Min1 && outer.Max1 > inner.Max1 && inner.Min2 > outer.Min2 &&
           outer.Max2 > inner.Max2;
}

bool WithinOrOn(const Box& inner, const Box& outer) {
    return inner.Min1 >= outer.Min1 && inner.Max1 <= outer.Max1 && inner.Min2 >= outer.Min2 &&
           inner.Max2 <= outer.Max2;
}

template <class I> Box BoxOf(const VELHandle<I>& docking) {
    Box box;
    if (docking)
        docking->GetBoundingBox(box.Min1, box.Max1, box.Min2, box.Max2);
    return box;
}

bool LiesInAView(Host host) {
    VELIDifView_var view;
    VELSchDifModelServices::GetDifViewFromFeature(Hold(host), view);
    return static_cast<bool>(view);
}

int CountOf(const std::vector<Host>& list, Host host) {
    return static_cast<int>(std::count(list.begin(), list.end(), host));
}

using Read = VELInvariantChecker::Read;

// The docking links of a document as read through the interfaces.
struct Snapshot {
    struct Node {
        VELBaseUnknown_var Object;
        VELISchSymbolDockingContainee_var Containee;
        VELISchSymbolDockingContainer_var Container;
        VELBaseUnknown_var Father;
        std::vector<VELBaseUnknown_var> Containees;
        std::vector<VELBaseUnknown_var> Containers;
        bool ListsAgree = true;

        std::vector<Host> Hosts(const std::vector<VELBaseUnknown_var>& list) const {
            std::vector<Host> hosts;
            for (const auto& entry : list)
                hosts.push_back(HostOf(entry));
            return hosts;
        }
        bool operator==(const Node& other) const {
            return HostOf(Object) == HostOf(other.Object) &&
                   HostOf(Father) == HostOf(other.Father) &&
                   Hosts(Containees) == other.Hosts(other.Containees) &&
                   Hosts(Containers) == other.Hosts(other.Containers);
        }
    };

    std::vector<Node> Nodes;
    std::unordered_map<Host, std::size_t> Index;

    const Node* Find(Host host) const {
        const auto found = Index.find(host);
        return found == Index.end() ? nullptr : &Nodes[found->second];
    }

    void Add(Host host) {
        if (!host || Index.count(host))
            return;
        Index[host] = Nodes.size();
        Node node;
        node.Object = Hold(host);
        Nodes.push_back(std::move(node));
    }

    // Views, their symbols, every symbol of the document, then whatever the links lead to.
    void Take(VELDifDocument& document, std::vector<Read>* reads) {
        for (int i = 1; i <= document.ViewCount(); ++i)
            Add(document.ViewAt(i)->GetImpl(0));
        for (int i = 1; i <= document.ViewCount(); ++i) {
            VELListValVELBaseUnknown_var symbols;
            document.ViewAt(i)->ListSymbols(symbols);
            for (int s = 1; s <= symbols.Size(); ++s)
                Add(HostOf(symbols[s]));
        }
        const VELListValVELBaseUnknown_var& all = document.AllSymbols();
        for (int s = 1; s <= all.Size(); ++s)
            Add(HostOf(all[s]));
        for (std::size_t i = 0; i < Nodes.size(); ++i)
            ReadNode(i, reads);
    }

    void ReadNode(std::size_t index, std::vector<Read>* reads) {
        const VELBaseUnknown_var object = Nodes[index].Object;
        const VELISchSymbolDockingContainer_var container(object);
        const VELISchSymbolDockingContainee_var containee(object);
        std::vector<Host> found;
        if (container) {
            VELListValVELBaseUnknown_var all;
            VELListValVELBaseUnknown_var firsts;
            container->RetrieveAllChildren(all, VELFalse);
            container->RetrieveFirstLevelContainers(firsts);
            Node& node = Nodes[index];
            node.Container = container;
            const int containees = all.Size() - firsts.Size();
            node.ListsAgree = containees >= 0;
            for (int i = 1; i <= all.Size(); ++i) {
                const VELBaseUnknown_var entry = Hold(HostOf(all[i]));
                (i <= containees ? node.Containees : node.Containers).push_back(entry);
                found.push_back(HostOf(entry));
            }
            for (int i = 1; node.ListsAgree && i <= firsts.Size(); ++i)
                node.ListsAgree = HostOf(firsts[i]) == HostOf(node.Containers[i - 1]);
            if (reads)
                reads->push_back({false, object, nullptr, node.Containees});
            if (reads)
                reads->back().Children.insert(reads->back().Children.end(), node.Containers.begin(),
                                              node.Containers.end());
        }
        if (containee) {
            const VELISchSymbolDockingContainer_var father = containee->GetFather();
            Node& node = Nodes[index];
            node.Containee = containee;
            node.Father = Hold(HostOf(father));
            found.push_back(HostOf(node.Father));
            if (reads)
                reads->push_back({true, object, node.Father, {}});
        }
        for (Host host : found)
            Add(host);
    }

    bool operator==(const Snapshot& other) const { return Nodes == other.Nodes; }
};

}  // namespace

VELInvariantChecker::VELInvariantChecker(Hooks hooks) : Names(std::move(hooks)) {}

std::string VELInvariantChecker::NameOf(const VELBaseUnknown* host) const {
    if (!host)
        return "none";
    if (Names.Name)
        return Names.Name(host);
    std::ostringstream name;
    name << const_cast<VELBaseUnknown*>(host)->IsA() << "@" << host;
    return name.str();
}

std::string VELInvariantChecker::Format(const std::vector<Violation>& violations) {
    std::string text;
    for (const Violation& violation : violations)
        text += violation.Message + "\n";
    return text;
}

std::vector<VELInvariantChecker::Violation> VELInvariantChecker::Check(VELDifDocument& document) {
    return Run(document, nullptr, Placement::None);
}

std::vector<VELInvariantChecker::Violation>
VELInvariantChecker::CheckWholeViewDocking(VELDifDocument& document, VELDifView* view) {
    return Run(document, view, Placement::WholeView);
}

std::vector<VELInvariantChecker::Violation>
VELInvariantChecker::CheckViewUpdate(VELDifDocument& document, VELDifView* view) {
    return Run(document, view, Placement::ViewUpdate);
}

namespace {

using Rule = VELInvariantChecker::Rule;
using Violation = VELInvariantChecker::Violation;

// What the rules share: the links as read, which containers list each object in which list,
// and the report of a broken rule.
struct Context {
    const VELInvariantChecker& Checker;
    const VELInvariantChecker::Hooks& Hooks;
    const Snapshot& Links;
    std::vector<Violation>& Out;
    std::unordered_map<Host, std::vector<Host>> ListingContainees;
    std::unordered_map<Host, std::vector<Host>> ListingContainers;

    std::string Name(Host host) const { return Checker.NameOf(host); }
    void Report(Rule rule, Host object, Host container, Host expected, std::string text) {
        Out.push_back({rule, Hold(object), Hold(container), Hold(expected), std::move(text)});
    }
    bool OutOfView(Host child) const {
        return !LiesInAView(child) && !(Hooks.HeldByUndo && Hooks.HeldByUndo(child));
    }
    bool DocksInsideNotifications() const {
        return Hooks.DocksInsideNotifications && Hooks.DocksInsideNotifications();
    }
    bool Refuses(Host host) const {
        return Hooks.RefusesInsertion ? Hooks.RefusesInsertion(host) : !LiesInAView(host);
    }
    // Each distinct entry of a list once, in order.
    static std::vector<Host> Distinct(const std::vector<Host>& list) {
        std::vector<Host> out;
        std::set<Host> seen;
        for (Host entry : list)
            if (seen.insert(entry).second)
                out.push_back(entry);
        return out;
    }
};

struct Candidate {
    Host Object;
    Box Bounds;
    double Area;
    bool Own;
};

// The candidates of the smallest area.
std::vector<Host> Smallest(const std::vector<Candidate>& candidates) {
    std::vector<Host> out;
    if (candidates.empty())
        return out;
    double smallest = candidates.front().Area;
    for (const auto& c : candidates)
        smallest = std::min(smallest, c.Area);
    for (const auto& c : candidates)
        if (c.Area == smallest)
            out.push_back(c.Object);
    return out;
}

void CheckListsAgree(Context& c) {
    for (const auto& node : c.Links.Nodes) {
        const Host self = HostOf(node.Object);
        if (node.Container && !node.ListsAgree)
            c.Report(Rule::Unstable, self, self, nullptr,
                     c.Name(self) + ": RetrieveAllChildren does not end with "
                                    "RetrieveFirstLevelContainers");
    }
}

void CheckContaineeEntries(Context& c) {
    for (const auto& node : c.Links.Nodes) {
        if (!node.Container)
            continue;
        const Host self = HostOf(node.Object);
        const auto containees = node.Hosts(node.Containees);
        for (Host child : Context::Distinct(containees)) {
            c.ListingContainees[child].push_back(self);
            if (CountOf(containees, child) > 1)
                c.Report(Rule::ListedTwice, child, self, nullptr,
                         c.Name(self) + " lists " + c.Name(child) + " twice among its containees");
            if (c.OutOfView(child))
                c.Report(Rule::NotInView, child, self, nullptr,
                         c.Name(self) + " lists " + c.Name(child) +
                             ", which lies in no view and in no pending undo step");
            const auto* childNode = c.Links.Find(child);
            if (!childNode || !childNode->Containee) {
                c.Report(Rule::NotAContainee, child, self, nullptr,
                         c.Name(self) + " lists " + c.Name(child) +
                             " among its containees, which answers no containee interface");
                continue;
            }
            if (HostOf(childNode->Father) != self)
                c.Report(Rule::ListedByOther, child, self, HostOf(childNode->Father),
                         c.Name(self) + " lists " + c.Name(child) +
                             " among its containees, whose father is " +
                             c.Name(HostOf(childNode->Father)));
        }
    }
}

void CheckContainerEntries(Context& c) {
    for (const auto& node : c.Links.Nodes) {
        if (!node.Container)
            continue;
        const Host self = HostOf(node.Object);
        const auto containees = node.Hosts(node.Containees);
        const auto containers = node.Hosts(node.Containers);
        for (Host child : Context::Distinct(containers)) {
            c.ListingContainers[child].push_back(self);
            if (CountOf(containees, child) == 0 && c.OutOfView(child))
                c.Report(Rule::NotInView, child, self, nullptr,
                         c.Name(self) + " lists " + c.Name(child) +
                             ", which lies in no view and in no pending undo step");
            const auto* childNode = c.Links.Find(child);
            if (!childNode || !childNode->Container) {
                c.Report(Rule::NotAContainer, child, self, nullptr,
                         c.Name(self) + " lists " + c.Name(child) +
                             " among its containers, which answers no container interface");
                continue;
            }
            if (!childNode->Containee) {
                if (!node.Container->IsSuperContainer())
                    c.Report(Rule::ContainerOnlyDocked, child, self, nullptr,
                             c.Name(child) +
                                 " answers only the container interface and is docked in " +
                                 c.Name(self) + ", which is no view");
                continue;
            }
            if (CountOf(containers, child) > 1)
                c.Report(Rule::ListedTwice, child, self, nullptr,
                         c.Name(self) + " lists " + c.Name(child) + " twice among its containers");
        }
    }
}

void CheckListedByFather(Context& c) {
    for (const auto& node : c.Links.Nodes) {
        if (!node.Containee)
            continue;
        const Host self = HostOf(node.Object);
        const Host father = HostOf(node.Father);
        const auto& listing = c.ListingContainees[self];
        if (father && std::find(listing.begin(), listing.end(), father) == listing.end())
            c.Report(Rule::NotListedByFather, self, father, nullptr,
                     c.Name(self) + " answers father " + c.Name(father) +
                         ", which does not list it among its containees");
    }
}

void CheckBothLists(Context& c) {
    for (const auto& node : c.Links.Nodes) {
        if (!node.Containee || !node.Container)
            continue;
        const Host self = HostOf(node.Object);
        std::vector<Host> a = c.ListingContainees[self];
        std::vector<Host> b = c.ListingContainers[self];
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        std::vector<Host> onlyOne;
        std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(),
                                      std::back_inserter(onlyOne));
        for (Host container : onlyOne)
            c.Report(Rule::OneListOnly, self, container, nullptr,
                     c.Name(self) + " answers both interfaces but only one list of " +
                         c.Name(container) + " has it");
    }
}

// A container met again on the path of containers below itself. Depth first with a stack of
// its own, so that a chain of any depth is walked, each container once.
bool CheckCycles(Context& c) {
    enum class State { Unvisited, OnPath, Done };
    std::unordered_map<Host, State> state;
    std::set<Host> inCycle;
    struct Frame {
        Host Object;
        std::vector<Host> Children;
        std::size_t Next = 0;
    };
    const auto enter = [&](Host host) {
        state[host] = State::OnPath;
        const auto* node = c.Links.Find(host);
        return Frame{host, node ? node->Hosts(node->Containers) : std::vector<Host>{}};
    };
    for (const auto& root : c.Links.Nodes) {
        const Host start = HostOf(root.Object);
        if (!root.Container || state[start] != State::Unvisited)
            continue;
        std::vector<Frame> path{enter(start)};
        while (!path.empty()) {
            Frame& top = path.back();
            if (top.Next == top.Children.size()) {
                state[top.Object] = State::Done;
                path.pop_back();
                continue;
            }
            const Host child = top.Children[top.Next++];
            if (state[child] == State::OnPath && inCycle.insert(child).second)
                c.Report(Rule::Cycle, child, top.Object, nullptr,
                         c.Name(child) + " lies in its own docked subtree, below " +
                             c.Name(top.Object));
            else if (state[child] == State::Unvisited)
                path.push_back(enter(child));
        }
    }
    return !inCycle.empty();
}

// Where the descent from a container ends for a box: at each level the smallest-area child
// container that strictly encloses it (equal areas either way). Each container is visited once.
// unordered tells whether the descent passed a list that has no order by area.
std::set<Host> DescentEnds(const Context& c, std::vector<Host> from, const Box& box,
                           bool& unordered) {
    unordered = false;
    std::set<Host> ends;
    std::set<Host> visited;
    while (!from.empty()) {
        const Host at = from.back();
        from.pop_back();
        if (!visited.insert(at).second)
            continue;
        const auto* node = c.Links.Find(at);
        std::vector<Candidate> enclosing;
        // A child whose area is NaN compares equal to every other, so the list's order is no
        // order by area: the walk's first enclosing child in that order may end it too.
        bool listUnordered = false;
        for (Host child : node ? node->Hosts(node->Containers) : std::vector<Host>{}) {
            const auto* childNode = c.Links.Find(child);
            if (!childNode || !childNode->Container)
                continue;
            const double area = childNode->Container->GetArea();
            listUnordered = listUnordered || std::isnan(area);
            if (c.Refuses(child))
                continue;
            const Box childBox = BoxOf(childNode->Container);
            if (StrictlyInside(box, childBox))
                enclosing.push_back({child, childBox, area, true});
        }
        if (enclosing.empty())
            ends.insert(at);
        for (Host next : Smallest(enclosing))
            from.push_back(next);
        // Docking that runs inside a notification (a re-entrant listener) may sort such a list
        // again after the walk passed it, and a sort of it may give any order: the walk may
        // have met any of its enclosing children first.
        if (listUnordered && c.DocksInsideNotifications())
            for (const auto& candidate : enclosing)
                from.push_back(candidate.Object);
        else if (listUnordered && !enclosing.empty())
            from.push_back(enclosing.front().Object);
        unordered = unordered || listUnordered;
    }
    return ends;
}

// Whether one of the objects answers the container interface with a NaN area.
bool AnyContainerAreaIsNaN(const Context& c, const std::set<Host>& objects) {
    return std::any_of(objects.begin(), objects.end(), [&](Host host) {
        const auto* node = c.Links.Find(host);
        return node && node->Container && std::isnan(node->Container->GetArea());
    });
}

// Placement of the plain symbols of the view, after a whole-view docking or an update of the
// view's container.
// fromCandidates: an update, which starts from its smallest enclosing candidate; a docking
// starts from the view.
void CheckPlacement(Context& c, VELDifView* view, bool fromCandidates) {
    const Host viewHost = view->GetImpl(0);
    const auto* viewNode = c.Links.Find(viewHost);
    if (!viewNode || !viewNode->Container)
        return;
    const Box viewBox = BoxOf(viewNode->Container);

    // The candidates of a view update: the view's containers within its box. For the
    // independent check, on plain boxes: those, and every container docked anywhere; a symbol
    // is checked there only when each container enclosing it is one of the view's own and lies
    // strictly inside the view's box (a container whose box leaves the view's is never placed
    // again and keeps whatever place it had).
    std::vector<Candidate> candidates;
    std::vector<Candidate> plain;
    std::set<Host> own;
    VELListValVELBaseUnknown_var symbols;
    view->ListSymbols(symbols);
    for (int i = 1; i <= symbols.Size(); ++i)
        own.insert(HostOf(symbols[i]));
    for (const auto& node : c.Links.Nodes) {
        const Host host = HostOf(node.Object);
        if (!node.Container || host == viewHost || c.Refuses(host))
            continue;
        const Box box = BoxOf(node.Container);
        const auto listed = c.ListingContainers.find(host);
        const bool docked = listed != c.ListingContainers.end() && !listed->second.empty();
        const bool mine = own.count(host) > 0;
        if (mine && WithinOrOn(box, viewBox))
            candidates.push_back({host, box, node.Container->GetArea(), true});
        if (docked || mine)
            plain.push_back({host, box, box.Area(), mine && StrictlyInside(box, viewBox)});
    }

    // A whole-view docking docks the view's containers largest first, so that each arrives
    // after every container that could enclose it. A NaN area among them leaves that order
    // undefined: a container may arrive before a larger one around it and be docked beside it
    // instead of inside it, and then the plain boxes no longer tell where the walk ends.
    const bool dockedOutOfAreaOrder = !fromCandidates && AnyContainerAreaIsNaN(c, own);

    for (int i = 1; i <= symbols.Size(); ++i) {
        const Host host = HostOf(symbols[i]);
        const auto* node = c.Links.Find(host);
        if (!node || !node->Containee || node->Container)
            continue;
        const Box box = BoxOf(node->Containee);
        if (!StrictlyInside(box, viewBox))
            continue;
        std::vector<Candidate> enclosing;
        if (fromCandidates)
            for (const auto& candidate : candidates)
                if (StrictlyInside(box, candidate.Bounds))
                    enclosing.push_back(candidate);
        const std::vector<Host> starts =
            enclosing.empty() ? std::vector<Host>{viewHost} : Smallest(enclosing);
        bool unordered = false;
        const std::set<Host> ends = DescentEnds(c, starts, box, unordered);
        const Host father = HostOf(node->Father);
        if (!ends.count(father)) {
            c.Report(Rule::Misplaced, host, father, *ends.begin(),
                     c.Name(host) + " is docked in " + c.Name(father) +
                         "; the walk from the view ends in " + c.Name(*ends.begin()));
            continue;
        }

        // The same on plain boxes, where the enclosing containers are properly nested (each
        // strictly inside the other: a shared border keeps a state out of a container), and
        // where every list on the way is in order by area.
        if (unordered || dockedOutOfAreaOrder)
            continue;
        std::vector<Candidate> around;
        for (const auto& candidate : plain)
            if (StrictlyInside(box, candidate.Bounds))
                around.push_back(candidate);
        bool nested = std::all_of(around.begin(), around.end(),
                                  [](const Candidate& candidate) { return candidate.Own; });
        for (std::size_t a = 0; a < around.size() && nested; ++a)
            for (std::size_t b = a + 1; b < around.size() && nested; ++b)
                nested = StrictlyInside(around[a].Bounds, around[b].Bounds) ||
                         StrictlyInside(around[b].Bounds, around[a].Bounds);
        if (!nested)
            continue;
        const std::vector<Host> smallest =
            around.empty() ? std::vector<Host>{viewHost} : Smallest(around);
        if (std::find(smallest.begin(), smallest.end(), father) == smallest.end())
            c.Report(Rule::Misplaced, host, father, smallest.front(),
                     c.Name(host) + " is docked in " + c.Name(father) +
                         "; the smallest container that strictly encloses it is " +
                         c.Name(smallest.front()));
    }
}

}  // namespace

std::vector<VELInvariantChecker::Violation>
VELInvariantChecker::Run(VELDifDocument& document, VELDifView* view, Placement placement) {
    FirstPass.clear();
    std::vector<Violation> out;
    Snapshot snapshot;
    snapshot.Take(document, &FirstPass);
    bool stable = false;
    for (int pass = 0; pass < 4 && !stable; ++pass) {
        Snapshot again;
        again.Take(document, nullptr);
        stable = again == snapshot;
        snapshot = std::move(again);
    }
    Context context{*this, Names, snapshot, out, {}, {}};
    if (!stable)
        context.Report(Rule::Unstable, nullptr, nullptr, nullptr,
                       "reading the docking links keeps changing them");
    CheckListsAgree(context);
    CheckContaineeEntries(context);
    CheckContainerEntries(context);
    CheckListedByFather(context);
    CheckBothLists(context);
    const bool cycle = CheckCycles(context);
    if (placement != Placement::None && view && !cycle)
        CheckPlacement(context, view, placement == Placement::ViewUpdate);
    return out;
}
