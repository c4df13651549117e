#include "serve/DiagramChanges.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <vector>

#include "docking/SymbolDocking.h"
#include "output/Writers.h"
#include "script/Numbers.h"

namespace veldock {

// The objects of one step as the host and the module answer them now.
struct DiagramChanges::Reading {
    explicit Reading(const HostWorld& world) : World(world) {}

    // The first-level children the container lists now; empty for no container.
    const std::unordered_set<std::string>& ChildrenOf(const std::string& name) {
        const auto [at, added] = Listings.try_emplace(name);
        if (!added)
            return at->second;
        const NamedObject* object = World.Find(name);
        VELISchSymbolDockingContainer_var container(object ? object->Host() : nullptr);
        if (!container)
            return at->second;
        VELListValVELBaseUnknown_var children;
        container->RetrieveAllChildren(children, VELFalse);
        for (int i = 1; i <= children.Size(); ++i)
            if (children[i])
                at->second.insert(World.NameOf(children[i].GetPointer()));
        return at->second;
    }

    // The symbol now; nullopt when no view holds it. Its father is the container that lists
    // it: the one known before, else the one the module names. What was known of it gives its
    // view and the interfaces it answers, which never change.
    std::optional<Known> Read(const std::string& name, const Known* before) {
        const NamedObject* object = World.Find(name);
        VELDifView* view = object && object->Symbol ? object->Symbol->GetView() : nullptr;
        if (!view)
            return std::nullopt;
        Known now;
        // A symbol lies in one view all its life: a delete takes it out, an undo puts it back.
        now.View = before ? before->View : World.NameOf(static_cast<VELIDifView*>(view));
        const VELDifBox& box = object->Symbol->Box();
        now.Bounds = {box.Min1, box.Max1, box.Min2, box.Max2};
        now.Position = {object->Symbol->Position().X, object->Symbol->Position().Y};
        if (before) {
            now.Container = before->Container;
            now.Containee = before->Containee;
        } else {
            now.Container = static_cast<bool>(VELISchSymbolDockingContainer_var(object->Host()));
            now.Containee = static_cast<bool>(VELISchSymbolDockingContainee_var(object->Host()));
        }
        // The father known before still listing it is the usual answer, and the cheapest.
        if (before && !before->Father.empty() && ChildrenOf(before->Father).count(name)) {
            now.Father = before->Father;
            return now;
        }
        // A symbol that is only a container has no father of its own: the view lists it.
        std::string father;
        if (now.Containee)
            father = World.NameOf(
                VELISchSymbolDockingContainee_var(object->Host())->GetFather().GetPointer());
        else if (now.Container)
            father = now.View;
        if (!father.empty() && ChildrenOf(father).count(name))
            now.Father = std::move(father);
        return now;
    }

    const HostWorld& World;
    std::unordered_map<std::string, std::unordered_set<std::string>> Listings;
    // Every symbol read, by name; nullopt for one that no view holds.
    std::unordered_map<std::string, std::optional<Known>> Now;
    std::unordered_set<std::string> Routes;
};

namespace {

const std::string None;

bool Near(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b));
}

bool NearBox(const Box& a, const Box& b) {
    return Near(a.Min1, b.Min1) && Near(a.Max1, b.Max1) && Near(a.Min2, b.Min2) &&
           Near(a.Max2, b.Max2);
}

Box Moved(const Box& box, const Point& by) {
    return {box.Min1 + by.X, box.Max1 + by.X, box.Min2 + by.Y, box.Max2 + by.Y};
}

struct ViewChange {
    std::ostringstream Symbols;
    std::vector<std::string> Removed;
    std::vector<std::pair<std::string, Point>> Translations;
    std::vector<std::string> TranslatedRoutes;  // moved whole by the view's translation
    std::ostringstream Routes;
    bool AnySymbol = false;
    bool AnyRoute = false;
};

}  // namespace

bool DiagramChanges::Same(const Known& a, const Known& b) {
    return a.View == b.View && a.Father == b.Father && a.Container == b.Container &&
           a.Containee == b.Containee && a.Bounds.Min1 == b.Bounds.Min1 &&
           a.Bounds.Max1 == b.Bounds.Max1 && a.Bounds.Min2 == b.Bounds.Min2 &&
           a.Bounds.Max2 == b.Bounds.Max2 && a.Position.X == b.Position.X &&
           a.Position.Y == b.Position.Y;
}

void DiagramChanges::Reset(const FileSnapshot& snapshot) {
    Symbols.clear();
    Children.clear();
    RoutePoints.clear();
    for (const SnapshotView& view : snapshot.Views)
        for (const SnapshotRoute& route : view.Routes)
            RoutePoints[route.Name] = route.Points;
    for (const SnapshotView& view : snapshot.Views)
        for (const SnapshotSymbol& symbol : view.Symbols) {
            Known known;
            known.View = view.Name;
            known.Father = symbol.Father >= 0    ? view.Symbols[symbol.Father].Name
                           : symbol.Father == -1 ? view.Name
                                                 : std::string();
            known.Bounds = symbol.Bounds;
            known.Position = symbol.Position;
            known.Container = symbol.Container;
            known.Containee = symbol.Containee;
            Learn(symbol.Name, known);
        }
}

void DiagramChanges::NoteSpec(const std::string& name, const SymbolSpec& spec) {
    if (spec.Label.empty() && spec.FileParent.empty())
        Specs.erase(name);
    else
        Specs[name] = {spec.Label, spec.FileParent};
}

void DiagramChanges::Forget(const std::string& name) {
    const auto found = Symbols.find(name);
    if (found == Symbols.end())
        return;
    if (!found->second.Father.empty())
        Children[found->second.Father].erase(name);
    Symbols.erase(found);
}

void DiagramChanges::Learn(const std::string& name, const Known& now) {
    const auto known = Symbols.find(name);
    if (known != Symbols.end() && known->second.Father == now.Father) {
        known->second = now;
        return;
    }
    Forget(name);
    Symbols.emplace(name, now);
    if (!now.Father.empty())
        Children[now.Father].insert(name);
}

int DiagramChanges::DepthOf(const std::string& name) const {
    int depth = 0;
    // Bounded by the number of symbols, so that a cycle in the fathers cannot hold it.
    for (auto at = Symbols.find(name); at != Symbols.end() && depth <= int(Symbols.size());
         at = Symbols.find(at->second.Father)) {
        if (at->second.Father.empty())
            return 0;
        ++depth;
        if (at->second.Father == at->second.View)
            return depth;
    }
    return 0;
}

// Whether every symbol docked below root, as known before the step, was moved by the module
// by one translation and stayed docked where it was. The host may keep a box as a corner and
// a size, so a moved box is compared to the translated one within rounding.
bool DiagramChanges::SubtreeMovedBy(const std::string& root, const Reading& reading,
                                    const TouchedObjects& touched, Point& by) const {
    bool first = true;
    std::vector<std::string> pending{root};
    std::unordered_set<std::string> seen{root};
    while (!pending.empty()) {
        const auto kids = Children.find(pending.back());
        pending.pop_back();
        if (kids == Children.end())
            continue;
        for (const std::string& kid : kids->second) {
            if (!seen.insert(kid).second)
                continue;
            const auto now = reading.Now.find(kid);
            const auto move = touched.Moves.find(kid);
            const Known& before = Symbols.at(kid);
            if (now == reading.Now.end() || !now->second || move == touched.Moves.end() ||
                now->second->Father != before.Father)
                return false;
            if (first)
                by = move->second;
            first = false;
            if (move->second.X != by.X || move->second.Y != by.Y ||
                !NearBox(now->second->Bounds, Moved(before.Bounds, by)) ||
                !Near(now->second->Position.X, before.Position.X + by.X) ||
                !Near(now->second->Position.Y, before.Position.Y + by.Y))
                return false;
            pending.push_back(kid);
        }
    }
    return !first;
}

std::string DiagramChanges::Step(const HostWorld& world, const TouchedObjects& touched,
                                 const std::optional<std::string>& moved,
                                 std::unordered_set<std::string>* read) {
    Reading reading(world);
    reading.Now.reserve(touched.Names.size());
    std::vector<std::string> routes;
    std::unordered_set<std::string> fathers;
    std::vector<std::string> pending;
    // expand: a symbol the statements or their notifications named, whose children are read
    // too; one reached that way is read alone.
    const auto readBack = [&](const std::string& name, bool expand) {
        if (reading.Now.count(name))
            return;
        const NamedObject* object = world.Find(name);
        if (object && object->Route && !reading.Routes.count(name)) {
            reading.Routes.insert(name);
            routes.push_back(name);
        }
        if (!object || !object->Symbol)
            return;
        const auto before = Symbols.find(name);
        const std::string& was = before == Symbols.end() ? None : before->second.Father;
        auto now = reading.Read(name, before == Symbols.end() ? nullptr : &before->second);
        if (!now || now->Father != was)
            fathers.insert({was, now ? now->Father : None});
        // What a removed symbol held is docked elsewhere now, and a named container may have
        // handed its children to a child container or taken in what its move came over: what
        // either held and holds is read too.
        const bool container = expand && now && now->Container;
        if (!now || container)
            if (const auto kids = Children.find(name); kids != Children.end())
                pending.insert(pending.end(), kids->second.begin(), kids->second.end());
        if (container) {
            const auto& kids = reading.ChildrenOf(name);
            pending.insert(pending.end(), kids.begin(), kids.end());
        }
        reading.Now.emplace(name, std::move(now));
    };
    for (const std::string& name : touched.Names)
        readBack(name, true);
    for (const std::string& name : touched.Containers)
        readBack(name, true);
    while (!pending.empty()) {
        const std::string name = std::move(pending.back());
        pending.pop_back();
        readBack(name, false);
    }
    // A container's list of children is what the module docks: a symbol it lists is docked
    // there, whatever the symbol's own link to its father says.
    for (const auto& [container, kids] : reading.Listings) {
        const auto holder = reading.Now.find(container);
        if (holder != reading.Now.end() && !holder->second)
            continue;
        for (const std::string& kid : kids) {
            const auto now = reading.Now.find(kid);
            if (now == reading.Now.end() || !now->second || now->second->Father == container)
                continue;
            const auto before = Symbols.find(kid);
            fathers.insert({container, now->second->Father,
                            before == Symbols.end() ? None : before->second.Father});
            now->second->Father = container;
        }
    }
    // The fathers whose children changed are listed too.
    for (const std::string& father : fathers)
        if (!father.empty() && !reading.Now.count(father) && Symbols.count(father))
            reading.Now.emplace(father, reading.Read(father, &Symbols.at(father)));

    if (read)
        for (const auto& [name, now] : reading.Now)
            read->insert(name);
    std::map<std::string, ViewChange> views;
    std::unordered_set<std::string> translated;
    Point by;
    if (moved && Symbols.count(*moved) && SubtreeMovedBy(*moved, reading, touched, by)) {
        views[Symbols.at(*moved).View].Translations.emplace_back(*moved, by);
        std::vector<std::string> pending{*moved};
        while (!pending.empty()) {
            const auto kids = Children.find(pending.back());
            pending.pop_back();
            if (kids == Children.end())
                continue;
            for (const std::string& kid : kids->second)
                if (translated.insert(kid).second)
                    pending.push_back(kid);
        }
    }
    // A symbol read back as it was known is left out, unless its children changed.
    std::unordered_set<std::string> unchanged;
    for (const auto& [name, now] : reading.Now) {
        const auto before = Symbols.find(name);
        if (now && before != Symbols.end() && !fathers.count(name) && Same(before->second, *now))
            unchanged.insert(name);
    }
    for (const auto& [name, now] : reading.Now) {
        if (!now) {
            if (const auto before = Symbols.find(name); before != Symbols.end()) {
                views[before->second.View].Removed.push_back(name);
                Forget(name);
            }
            continue;
        }
        Learn(name, *now);
    }
    for (const auto& [name, now] : reading.Now) {
        if (!now || translated.count(name) || unchanged.count(name))
            continue;
        const NamedObject* object = world.Find(name);
        SnapshotSymbol symbol;
        symbol.Name = name;
        symbol.LateType = object->Symbol->GetLateType();
        symbol.Bounds = now->Bounds;
        symbol.Position = now->Position;
        symbol.Depth = DepthOf(name);
        symbol.Container = now->Container;
        symbol.Containee = now->Containee;
        if (const auto spec = Specs.find(name); spec != Specs.end()) {
            symbol.Label = spec->second.Label;
            symbol.FileParent = spec->second.FileParent;
        }
        ViewChange& change = views[now->View];
        change.Symbols << (change.AnySymbol ? "," : "");
        change.AnySymbol = true;
        // The cause needs the whole view; the page reads the whole diagram when it shows them.
        WriteSymbolJson(symbol, now->Father.empty() ? nullptr : &now->Father, nullptr,
                        change.Symbols);
    }
    for (const std::string& name : routes) {
        const VELDifRoute* route = world.Find(name)->Route;
        SnapshotRoute entry;
        entry.Name = name;
        for (const auto& point : route->Points())
            entry.Points.push_back({point.X, point.Y});
        ViewChange& change = views[world.NameOf(static_cast<VELIDifView*>(route->GetView()))];
        std::vector<Point>& known = RoutePoints[name];
        const bool translatedWhole =
            !change.Translations.empty() && known.size() == entry.Points.size() &&
            std::equal(known.begin(), known.end(), entry.Points.begin(),
                       [&](const Point& before, const Point& now) {
                           return Near(now.X, before.X + by.X) && Near(now.Y, before.Y + by.Y);
                       });
        known = entry.Points;
        if (translatedWhole) {
            change.TranslatedRoutes.push_back(name);
            continue;
        }
        change.Routes << (change.AnyRoute ? "," : "");
        change.AnyRoute = true;
        WriteRouteJson(entry, change.Routes);
    }

    std::ostringstream out;
    out << "{\"views\":[";
    bool firstView = true;
    for (const auto& [view, change] : views) {
        out << (firstView ? "" : ",") << "{\"name\":" << JsonString(view) << ",\"symbols\":["
            << change.Symbols.str() << "],\"removed\":[";
        firstView = false;
        for (std::size_t i = 0; i < change.Removed.size(); ++i)
            out << (i ? "," : "") << JsonString(change.Removed[i]);
        out << "],\"translations\":[";
        for (std::size_t i = 0; i < change.Translations.size(); ++i) {
            const auto& [root, vector] = change.Translations[i];
            out << (i ? "," : "") << "{\"subtree\":" << JsonString(root) << ",\"by\":["
                << FormatNumber(vector.X) << "," << FormatNumber(vector.Y) << "],\"routes\":[";
            for (std::size_t r = 0; r < change.TranslatedRoutes.size(); ++r)
                out << (r ? "," : "") << JsonString(change.TranslatedRoutes[r]);
            out << "]}";
        }
        out << "],\"routes\":[" << change.Routes.str() << "]}";
    }
    out << "]}";
    return out.str();
}

}  // namespace veldock
