#include "serve/DiagramChanges.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

#include "docking/SymbolDocking.h"
#include "output/Writers.h"
#include "script/Numbers.h"

namespace veldock {

using Object = DiagramChanges::Object;

// The objects of one step as the host and the module answer them now.
struct DiagramChanges::Reading {
    struct Entry {
        std::optional<Known> Now;  // nullopt for a symbol that no view holds
        bool Translated = false;   // travels with the step's translation
    };

    explicit Reading(const HostWorld& world) : World(world) {}

    // The first-level children the container lists now; empty for no container.
    const std::unordered_set<Object>& ChildrenOf(Object container) {
        static const std::unordered_set<Object> none;
        if (!container)
            return none;
        const auto [at, added] = Listings.try_emplace(container);
        if (!added)
            return at->second;
        VELISchSymbolDockingContainer_var docking(container->Host());
        if (!docking)
            return at->second;
        VELListValVELBaseUnknown_var children;
        docking->RetrieveAllChildren(children, VELFalse);
        at->second.reserve(static_cast<std::size_t>(children.Size()));
        for (int i = 1; i <= children.Size(); ++i)
            if (const Object child = World.ObjectOf(children[i].GetPointer()))
                at->second.insert(child);
        return at->second;
    }

    // The symbol now; nullopt when no view holds it. Its father is the container that lists
    // it: the one known before, else the one the module names. What was known of it gives its
    // view and the interfaces it answers, which never change.
    std::optional<Known> Read(Object symbol, const Known* before) {
        VELDifView* view = symbol->Symbol ? symbol->Symbol->GetView() : nullptr;
        if (!view)
            return std::nullopt;
        Known now;
        // A symbol lies in one view all its life: a delete takes it out, an undo puts it back.
        now.View = before ? before->View : World.ObjectOf(static_cast<VELIDifView*>(view));
        if (!now.View)
            return std::nullopt;
        const VELDifBox& box = symbol->Symbol->Box();
        now.Bounds = {box.Min1, box.Max1, box.Min2, box.Max2};
        now.Position = {symbol->Symbol->Position().X, symbol->Symbol->Position().Y};
        if (before) {
            now.Container = before->Container;
            now.Containee = before->Containee;
        } else {
            now.Container = static_cast<bool>(VELISchSymbolDockingContainer_var(symbol->Host()));
            now.Containee = static_cast<bool>(VELISchSymbolDockingContainee_var(symbol->Host()));
        }
        // The father known before still listing it is the usual answer, and the cheapest.
        if (before && before->Father && ChildrenOf(before->Father).count(symbol)) {
            now.Father = before->Father;
            return now;
        }
        // A symbol that is only a container has no father of its own: the view lists it.
        Object father = nullptr;
        if (now.Containee)
            father = World.ObjectOf(
                VELISchSymbolDockingContainee_var(symbol->Host())->GetFather().GetPointer());
        else if (now.Container)
            father = now.View;
        if (ChildrenOf(father).count(symbol))
            now.Father = father;
        return now;
    }

    // A father whose children changed; null, for docked nowhere, is left out.
    void ChildrenChanged(Object father) {
        if (father)
            Fathers.insert(father);
    }

    const HostWorld& World;
    std::unordered_map<Object, std::unordered_set<Object>> Listings;
    // Every symbol read.
    std::unordered_map<Object, Entry> Now;
    std::vector<Object> Routes;
    std::unordered_set<Object> RoutesSeen;
    std::unordered_set<Object> Fathers;
};

// What one view's answer lists; the objects are written in the order of their names.
struct DiagramChanges::ViewChange {
    std::vector<Object> Symbols;
    std::vector<Object> Removed;
    std::optional<std::pair<Object, Point>> Translation;
    std::vector<Object> TranslatedRoutes;  // moved whole by the translation
    std::vector<Object> Routes;
};

namespace {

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

const std::string& NameOf(Object object) {
    static const std::string none = "none";
    return object ? object->Name : none;
}

void SortByName(std::vector<Object>& objects) {
    std::sort(objects.begin(), objects.end(), [](Object a, Object b) { return a->Name < b->Name; });
}

void WriteNames(std::vector<Object>& objects, std::ostream& out) {
    SortByName(objects);
    for (std::size_t i = 0; i < objects.size(); ++i)
        out << (i ? "," : "") << JsonString(objects[i]->Name);
}

}  // namespace

bool DiagramChanges::Same(const Known& a, const Known& b) {
    return a.View == b.View && a.Father == b.Father && a.Container == b.Container &&
           a.Containee == b.Containee && a.Bounds.Min1 == b.Bounds.Min1 &&
           a.Bounds.Max1 == b.Bounds.Max1 && a.Bounds.Min2 == b.Bounds.Min2 &&
           a.Bounds.Max2 == b.Bounds.Max2 && a.Position.X == b.Position.X &&
           a.Position.Y == b.Position.Y;
}

void DiagramChanges::Reset(const FileSnapshot& snapshot, const HostWorld& world) {
    Symbols.clear();
    Children.clear();
    RoutePoints.clear();
    for (const SnapshotView& view : snapshot.Views) {
        for (const SnapshotRoute& route : view.Routes)
            if (const Object object = world.Find(route.Name))
                RoutePoints[object] = route.Points;
        const Object viewObject = world.Find(view.Name);
        std::vector<Object> objects;
        objects.reserve(view.Symbols.size());
        for (const SnapshotSymbol& symbol : view.Symbols)
            objects.push_back(world.Find(symbol.Name));
        Symbols.reserve(Symbols.size() + objects.size());
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const SnapshotSymbol& symbol = view.Symbols[i];
            if (!objects[i])
                continue;
            Known known;
            known.View = viewObject;
            known.Father = symbol.Father >= 0    ? objects[symbol.Father]
                           : symbol.Father == -1 ? viewObject
                                                 : nullptr;
            known.Bounds = symbol.Bounds;
            known.Position = symbol.Position;
            known.Container = symbol.Container;
            known.Containee = symbol.Containee;
            Learn(objects[i], known);
        }
    }
}

void DiagramChanges::NoteSpec(const std::string& name, const SymbolSpec& spec) {
    if (spec.Label.empty() && spec.FileParent.empty())
        Specs.erase(name);
    else
        Specs[name] = {spec.Label, spec.FileParent};
}

const DiagramChanges::Known* DiagramChanges::Before(Object symbol) const {
    const auto found = Symbols.find(symbol);
    return found == Symbols.end() ? nullptr : &found->second;
}

void DiagramChanges::Forget(Object symbol) {
    const auto found = Symbols.find(symbol);
    if (found == Symbols.end())
        return;
    if (found->second.Father)
        Children[found->second.Father].erase(symbol);
    Symbols.erase(found);
}

void DiagramChanges::Learn(Object symbol, const Known& now) {
    const auto known = Symbols.find(symbol);
    if (known != Symbols.end() && known->second.Father == now.Father) {
        known->second = now;
        return;
    }
    Forget(symbol);
    Symbols.emplace(symbol, now);
    if (now.Father)
        Children[now.Father].insert(symbol);
}

int DiagramChanges::DepthOf(Object symbol) const {
    int depth = 0;
    // Bounded by the number of symbols, so that a cycle in the fathers cannot hold it.
    for (const Known* at = Before(symbol); at && depth <= int(Symbols.size());
         at = Before(at->Father)) {
        if (!at->Father)
            return 0;
        ++depth;
        if (at->Father == at->View)
            return depth;
    }
    return 0;
}

// expand: a symbol the statements or their notifications named, whose children are read too;
// one reached that way is read alone.
void DiagramChanges::ReadBack(Reading& reading, Object object, bool expand,
                              std::vector<Object>& pending) const {
    if (reading.Now.count(object))
        return;
    if (object->Route && reading.RoutesSeen.insert(object).second)
        reading.Routes.push_back(object);
    if (!object->Symbol)
        return;
    const Known* before = Before(object);
    const Object was = before ? before->Father : nullptr;
    std::optional<Known> now = reading.Read(object, before);
    if (!now || now->Father != was) {
        reading.ChildrenChanged(was);
        reading.ChildrenChanged(now ? now->Father : nullptr);
    }
    // What a removed symbol held is docked elsewhere now, and a named container may have
    // handed its children to a child container or taken in what its move came over: what
    // either held and holds is read too.
    const bool container = expand && now && now->Container;
    if (!now || container)
        if (const auto kids = Children.find(object); kids != Children.end())
            pending.insert(pending.end(), kids->second.begin(), kids->second.end());
    if (container) {
        const auto& kids = reading.ChildrenOf(object);
        pending.insert(pending.end(), kids.begin(), kids.end());
    }
    reading.Now.emplace(object, Reading::Entry{std::move(now)});
}

void DiagramChanges::ReadTouched(Reading& reading, const TouchedObjects& touched) const {
    reading.Now.reserve(touched.Objects.size() + touched.Containers.size());
    std::vector<Object> pending;
    for (const Object object : touched.Objects)
        ReadBack(reading, object, true, pending);
    for (const Object container : touched.Containers)
        ReadBack(reading, container, true, pending);
    while (!pending.empty()) {
        const Object object = pending.back();
        pending.pop_back();
        ReadBack(reading, object, false, pending);
    }
}

// A container's list of children is what the module docks: a symbol it lists is docked
// there, whatever the symbol's own link to its father says.
void DiagramChanges::TakeListings(Reading& reading) const {
    for (const auto& [container, kids] : reading.Listings) {
        const auto holder = reading.Now.find(container);
        if (holder != reading.Now.end() && !holder->second.Now)
            continue;
        for (const Object kid : kids) {
            const auto now = reading.Now.find(kid);
            if (now == reading.Now.end() || !now->second.Now ||
                now->second.Now->Father == container)
                continue;
            const Known* before = Before(kid);
            reading.ChildrenChanged(container);
            reading.ChildrenChanged(now->second.Now->Father);
            reading.ChildrenChanged(before ? before->Father : nullptr);
            now->second.Now->Father = container;
        }
    }
    // The fathers whose children changed are listed too.
    for (const Object father : reading.Fathers)
        if (!reading.Now.count(father))
            if (const Known* before = Before(father))
                reading.Now.emplace(father, Reading::Entry{reading.Read(father, before)});
}

// Whether every symbol docked below root, as known before the step, was moved by the module
// by one translation and stayed docked where it was. The host may keep a box as a corner and
// a size, so a moved box is compared to the translated one within rounding.
bool DiagramChanges::SubtreeMovedBy(Object root, const Reading& reading,
                                    const TouchedObjects& touched, Point& by) const {
    bool first = true;
    std::vector<Object> pending{root};
    std::unordered_set<Object> seen{root};
    while (!pending.empty()) {
        const auto kids = Children.find(pending.back());
        pending.pop_back();
        if (kids == Children.end())
            continue;
        for (const Object kid : kids->second) {
            if (!seen.insert(kid).second)
                continue;
            const auto now = reading.Now.find(kid);
            const auto move = touched.Moves.find(kid);
            const Known& before = Symbols.at(kid);
            if (now == reading.Now.end() || !now->second.Now || move == touched.Moves.end() ||
                now->second.Now->Father != before.Father)
                return false;
            if (first)
                by = move->second;
            first = false;
            const Known& moved = *now->second.Now;
            if (move->second.X != by.X || move->second.Y != by.Y ||
                !NearBox(moved.Bounds, Moved(before.Bounds, by)) ||
                !Near(moved.Position.X, before.Position.X + by.X) ||
                !Near(moved.Position.Y, before.Position.Y + by.Y))
                return false;
            pending.push_back(kid);
        }
    }
    return !first;
}

// Marks what is docked below root as travelling with the translation; each was read back.
void DiagramChanges::MarkTranslated(Object root, Reading& reading) const {
    std::vector<Object> pending{root};
    while (!pending.empty()) {
        const auto kids = Children.find(pending.back());
        pending.pop_back();
        if (kids == Children.end())
            continue;
        for (const Object kid : kids->second) {
            Reading::Entry& entry = reading.Now.at(kid);
            if (!entry.Translated)
                pending.push_back(kid);
            entry.Translated = true;
        }
    }
}

// Learns what was read and lists what changed: a symbol read back as it was known is left
// out, unless its children changed, and so is one that travels with the translation.
void DiagramChanges::WriteSymbols(const Reading& reading,
                                  std::unordered_map<Object, ViewChange>& views) {
    std::vector<Object> changed;
    for (const auto& [symbol, entry] : reading.Now) {
        const Known* before = Before(symbol);
        if (entry.Now && !entry.Translated &&
            (!before || reading.Fathers.count(symbol) || !Same(*before, *entry.Now)))
            changed.push_back(symbol);
    }
    for (const auto& [symbol, entry] : reading.Now) {
        if (entry.Now) {
            Learn(symbol, *entry.Now);
        } else if (const Known* before = Before(symbol)) {
            views[before->View].Removed.push_back(symbol);
            Forget(symbol);
        }
    }
    for (const Object symbol : changed)
        views[Symbols.at(symbol).View].Symbols.push_back(symbol);
}

void DiagramChanges::WriteSymbol(Object symbol, const Known& now, std::string& out) const {
    SnapshotSymbol written;
    written.Name = symbol->Name;
    written.LateType = symbol->Symbol->GetLateType();
    written.Bounds = now.Bounds;
    written.Position = now.Position;
    written.Depth = DepthOf(symbol);
    written.Container = now.Container;
    written.Containee = now.Containee;
    if (const auto spec = Specs.find(symbol->Name); spec != Specs.end()) {
        written.Label = spec->second.Label;
        written.FileParent = spec->second.FileParent;
    }
    std::ostringstream text;
    // The cause needs the whole view; the page reads the whole diagram when it shows them.
    WriteSymbolJson(written, now.Father ? &now.Father->Name : nullptr, nullptr, text);
    out += text.str();
}

// Each route read back is listed with its points, or, when every point moved by the view's
// translation, named in the translation.
void DiagramChanges::WriteRoutes(const HostWorld& world, const Reading& reading, const Point& by,
                                 std::unordered_map<Object, ViewChange>& views) {
    for (const Object route : reading.Routes) {
        std::vector<Point> points;
        points.reserve(route->Route->Points().size());
        for (const auto& point : route->Route->Points())
            points.push_back({point.X, point.Y});
        ViewChange& change =
            views[world.ObjectOf(static_cast<VELIDifView*>(route->Route->GetView()))];
        std::vector<Point>& known = RoutePoints[route];
        const bool translatedWhole =
            change.Translation && known.size() == points.size() &&
            std::equal(known.begin(), known.end(), points.begin(),
                       [&](const Point& before, const Point& now) {
                           return Near(now.X, before.X + by.X) && Near(now.Y, before.Y + by.Y);
                       });
        known = std::move(points);
        (translatedWhole ? change.TranslatedRoutes : change.Routes).push_back(route);
    }
}

std::string DiagramChanges::Step(const HostWorld& world, const TouchedObjects& touched,
                                 Object moved, std::unordered_set<Object>* read) {
    Reading reading(world);
    ReadTouched(reading, touched);
    TakeListings(reading);
    if (read)
        for (const auto& entry : reading.Now)
            read->insert(entry.first);

    std::unordered_map<Object, ViewChange> views;
    Point by;
    const Known* root = moved ? Before(moved) : nullptr;
    if (root && SubtreeMovedBy(moved, reading, touched, by)) {
        MarkTranslated(moved, reading);
        views[root->View].Translation.emplace(moved, by);
    }
    WriteSymbols(reading, views);
    WriteRoutes(world, reading, by, views);

    std::vector<std::pair<const std::string*, ViewChange*>> ordered;
    for (auto& [view, change] : views)
        ordered.emplace_back(&NameOf(view), &change);
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return *a.first < *b.first; });
    std::ostringstream out;
    out << "{\"views\":[";
    for (std::size_t v = 0; v < ordered.size(); ++v) {
        ViewChange& change = *ordered[v].second;
        out << (v ? "," : "") << "{\"name\":" << JsonString(*ordered[v].first) << ",\"symbols\":[";
        SortByName(change.Symbols);
        std::string symbols;
        for (std::size_t i = 0; i < change.Symbols.size(); ++i) {
            symbols += i ? "," : "";
            WriteSymbol(change.Symbols[i], Symbols.at(change.Symbols[i]), symbols);
        }
        out << symbols << "],\"removed\":[";
        WriteNames(change.Removed, out);
        out << "],\"translations\":[";
        if (change.Translation) {
            const auto& [subtree, vector] = *change.Translation;
            out << "{\"subtree\":" << JsonString(subtree->Name) << ",\"by\":["
                << FormatNumber(vector.X) << "," << FormatNumber(vector.Y) << "],\"routes\":[";
            WriteNames(change.TranslatedRoutes, out);
            out << "]}";
        }
        out << "],\"routes\":[";
        SortByName(change.Routes);
        for (std::size_t i = 0; i < change.Routes.size(); ++i) {
            out << (i ? "," : "");
            WriteRouteJson({change.Routes[i]->Name, RoutePoints.at(change.Routes[i])}, out);
        }
        out << "]}";
    }
    out << "]}";
    return out.str();
}

}  // namespace veldock
