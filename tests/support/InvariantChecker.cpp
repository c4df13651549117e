#include "tests/support/InvariantChecker.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <unordered_map>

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

}  // namespace

struct VELInvariantChecker::Snapshot {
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

std::vector<VELInvariantChecker::Violation>
VELInvariantChecker::Run(VELDifDocument& document, VELDifView* view, Placement placement) {
    FirstPass.clear();
    std::vector<Violation> out;
    auto report = [&](Rule rule, Host object, Host container, Host expected, std::string text) {
        out.push_back({rule, Hold(object), Hold(container), Hold(expected), std::move(text)});
    };

    Snapshot snapshot;
    snapshot.Take(document, &FirstPass);
    bool stable = false;
    for (int pass = 0; pass < 4 && !stable; ++pass) {
        Snapshot again;
        again.Take(document, nullptr);
        stable = again == snapshot;
        snapshot = std::move(again);
    }
    if (!stable)
        report(Rule::Unstable, nullptr, nullptr, nullptr,
               "reading the docking links keeps changing them");

    const auto name = [&](Host host) { return NameOf(host); };
    const auto refuses = [&](Host host) {
        return Names.RefusesInsertion ? Names.RefusesInsertion(host) : !LiesInAView(host);
    };

    // Which containers list each object, in which list.
    std::unordered_map<Host, std::vector<Host>> listingContainees;
    std::unordered_map<Host, std::vector<Host>> listingContainers;
    for (const auto& node : snapshot.Nodes) {
        const Host self = HostOf(node.Object);
        if (!node.Container)
            continue;
        if (!node.ListsAgree)
            report(Rule::Unstable, self, self, nullptr,
                   name(self) + ": RetrieveAllChildren does not end with "
                                "RetrieveFirstLevelContainers");
        const auto containees = node.Hosts(node.Containees);
        const auto containers = node.Hosts(node.Containers);
        const auto outOfView = [&](Host child) {
            return !LiesInAView(child) && !(Names.HeldByUndo && Names.HeldByUndo(child));
        };
        std::set<Host> seen;
        for (Host child : containees) {
            if (!seen.insert(child).second)
                continue;
            listingContainees[child].push_back(self);
            if (CountOf(containees, child) > 1)
                report(Rule::ListedTwice, child, self, nullptr,
                       name(self) + " lists " + name(child) + " twice among its containees");
            if (outOfView(child))
                report(Rule::NotInView, child, self, nullptr,
                       name(self) + " lists " + name(child) +
                           ", which lies in no view and in no pending undo step");
            const auto* childNode = snapshot.Find(child);
            if (!childNode || !childNode->Containee) {
                report(Rule::NotAContainee, child, self, nullptr,
                       name(self) + " lists " + name(child) +
                           " among its containees, which answers no containee interface");
                continue;
            }
            if (HostOf(childNode->Father) != self)
                report(Rule::ListedByOther, child, self, HostOf(childNode->Father),
                       name(self) + " lists " + name(child) +
                           " among its containees, whose father is " +
                           name(HostOf(childNode->Father)));
        }
        std::set<Host> seenContainers;
        for (Host child : containers) {
            if (!seenContainers.insert(child).second)
                continue;
            listingContainers[child].push_back(self);
            if (!seen.count(child) && outOfView(child))
                report(Rule::NotInView, child, self, nullptr,
                       name(self) + " lists " + name(child) +
                           ", which lies in no view and in no pending undo step");
            const auto* childNode = snapshot.Find(child);
            if (!childNode || !childNode->Container) {
                report(Rule::NotAContainer, child, self, nullptr,
                       name(self) + " lists " + name(child) +
                           " among its containers, which answers no container interface");
                continue;
            }
            if (!childNode->Containee) {
                if (!node.Container->IsSuperContainer())
                    report(Rule::ContainerOnlyDocked, child, self, nullptr,
                           name(child) + " answers only the container interface and is docked in " +
                               name(self) + ", which is no view");
                continue;
            }
            if (CountOf(containers, child) > 1)
                report(Rule::ListedTwice, child, self, nullptr,
                       name(self) + " lists " + name(child) + " twice among its containers");
        }
    }

    for (const auto& node : snapshot.Nodes) {
        const Host self = HostOf(node.Object);
        if (node.Containee) {
            const Host father = HostOf(node.Father);
            const auto& listing = listingContainees[self];
            if (father && std::find(listing.begin(), listing.end(), father) == listing.end())
                report(Rule::NotListedByFather, self, father, nullptr,
                       name(self) + " answers father " + name(father) +
                           ", which does not list it among its containees");
        }
        if (node.Containee && node.Container) {
            std::vector<Host> a = listingContainees[self];
            std::vector<Host> b = listingContainers[self];
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            std::vector<Host> onlyOne;
            std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(),
                                          std::back_inserter(onlyOne));
            for (Host container : onlyOne)
                report(Rule::OneListOnly, self, container, nullptr,
                       name(self) + " answers both interfaces but only one list of " +
                           name(container) + " has it");
        }
    }

    // A container met again on the path of containers below itself.
    std::unordered_map<Host, int> state;  // 0 unvisited, 1 on the path, 2 done
    std::set<Host> inCycle;
    std::function<void(Host)> visit = [&](Host host) {
        state[host] = 1;
        if (const auto* node = snapshot.Find(host)) {
            for (Host child : node->Hosts(node->Containers)) {
                if (state[child] == 1 && inCycle.insert(child).second)
                    report(Rule::Cycle, child, host, nullptr,
                           name(child) + " lies in its own docked subtree, below " + name(host));
                else if (state[child] == 0)
                    visit(child);
            }
        }
        state[host] = 2;
    };
    for (const auto& node : snapshot.Nodes)
        if (node.Container && state[HostOf(node.Object)] == 0)
            visit(HostOf(node.Object));

    if (placement == Placement::None || !view || !inCycle.empty())
        return out;

    // Placement of the plain symbols of the view.
    const Host viewHost = view->GetImpl(0);
    const auto* viewNode = snapshot.Find(viewHost);
    if (!viewNode || !viewNode->Container)
        return out;
    const Box viewBox = BoxOf(viewNode->Container);

    // The candidates of a view update: the view's containers within its box. For the
    // independent check, on plain boxes: those, and every container docked anywhere; a symbol
    // is checked there only when each container enclosing it is one of the view's own and lies
    // strictly inside the view's box (a container whose box leaves the view's is never placed
    // again and keeps whatever place it had).
    struct Candidate {
        Host Object;
        Box Bounds;
        double Area;
        bool Own;
    };
    std::vector<Candidate> candidates;
    std::vector<Candidate> plain;
    std::set<Host> own;
    VELListValVELBaseUnknown_var symbols;
    view->ListSymbols(symbols);
    for (int i = 1; i <= symbols.Size(); ++i)
        own.insert(HostOf(symbols[i]));
    for (const auto& node : snapshot.Nodes) {
        const Host host = HostOf(node.Object);
        if (!node.Container || host == viewHost || refuses(host))
            continue;
        const Box box = BoxOf(node.Container);
        const auto listed = listingContainers.find(host);
        const bool docked = listed != listingContainers.end() && !listed->second.empty();
        const bool mine = own.count(host) > 0;
        if (mine && WithinOrOn(box, viewBox))
            candidates.push_back({host, box, node.Container->GetArea(), true});
        if (docked || mine)
            plain.push_back({host, box, box.Area(), mine && StrictlyInside(box, viewBox)});
    }

    // Where the descent from a container ends: the smallest-area enclosing child each level.
    std::function<void(Host, const Box&, std::set<Host>&, int)> walk = [&](Host from,
                                                                           const Box& box,
                                                                           std::set<Host>& ends,
                                                                           int depth) {
        const auto* node = snapshot.Find(from);
        std::vector<Candidate> enclosing;
        if (node && depth < 256) {
            for (Host child : node->Hosts(node->Containers)) {
                const auto* childNode = snapshot.Find(child);
                if (!childNode || !childNode->Container || refuses(child))
                    continue;
                const Box childBox = BoxOf(childNode->Container);
                if (StrictlyInside(box, childBox))
                    enclosing.push_back({child, childBox, childNode->Container->GetArea(), true});
            }
        }
        if (enclosing.empty()) {
            ends.insert(from);
            return;
        }
        double smallest = enclosing.front().Area;
        for (const auto& c : enclosing)
            smallest = std::min(smallest, c.Area);
        for (const auto& c : enclosing)
            if (c.Area == smallest)
                walk(c.Object, box, ends, depth + 1);
    };

    for (int i = 1; i <= symbols.Size(); ++i) {
        const Host host = HostOf(symbols[i]);
        const auto* node = snapshot.Find(host);
        if (!node || !node->Containee || node->Container)
            continue;
        const Box box = BoxOf(node->Containee);
        if (!StrictlyInside(box, viewBox))
            continue;
        std::set<Host> ends;
        if (placement == Placement::WholeView) {
            walk(viewHost, box, ends, 0);
        } else {
            // The candidates of the update, smallest area first; the first that encloses takes it.
            std::vector<Candidate> enclosing;
            for (const auto& c : candidates)
                if (StrictlyInside(box, c.Bounds))
                    enclosing.push_back(c);
            if (enclosing.empty()) {
                walk(viewHost, box, ends, 0);
            } else {
                double smallest = enclosing.front().Area;
                for (const auto& c : enclosing)
                    smallest = std::min(smallest, c.Area);
                for (const auto& c : enclosing)
                    if (c.Area == smallest)
                        walk(c.Object, box, ends, 0);
            }
        }
        const Host father = HostOf(node->Father);
        if (!ends.count(father)) {
            report(Rule::Misplaced, host, father, *ends.begin(),
                   name(host) + " is docked in " + name(father) +
                       "; the walk from the view ends in " + name(*ends.begin()));
            continue;
        }

        // The same on plain boxes, where the enclosing containers are properly nested (each
        // strictly inside the other: a shared border keeps a state out of a container).
        std::vector<Candidate> enclosing;
        for (const auto& c : plain)
            if (StrictlyInside(box, c.Bounds))
                enclosing.push_back(c);
        bool nested = std::all_of(enclosing.begin(), enclosing.end(),
                                  [](const Candidate& c) { return c.Own; });
        for (std::size_t a = 0; a < enclosing.size() && nested; ++a)
            for (std::size_t b = a + 1; b < enclosing.size() && nested; ++b)
                nested = StrictlyInside(enclosing[a].Bounds, enclosing[b].Bounds) ||
                         StrictlyInside(enclosing[b].Bounds, enclosing[a].Bounds);
        if (!nested)
            continue;
        std::set<Host> smallestSet;
        if (enclosing.empty()) {
            smallestSet.insert(viewHost);
        } else {
            double smallest = enclosing.front().Area;
            for (const auto& c : enclosing)
                smallest = std::min(smallest, c.Area);
            for (const auto& c : enclosing)
                if (c.Area == smallest)
                    smallestSet.insert(c.Object);
        }
        if (!smallestSet.count(father))
            report(Rule::Misplaced, host, father, *smallestSet.begin(),
                   name(host) + " is docked in " + name(father) +
                       "; the smallest container that strictly encloses it is " +
                       name(*smallestSet.begin()));
    }
    return out;
}
