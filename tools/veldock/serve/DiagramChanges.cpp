/*
 * Keeps a picture of the diagram as it was last answered and writes, as JSON, what a step changed
 * in it. Reset fills the picture from a snapshot; Step then reads the touched objects again,
 * compares them with the picture, updates it and lists the differences by view. Objects are
 * referred to by slots, indexes into Entries, and a father's Kids list and its children's KidIndex
 * must agree at all times; Forget and Learn keep them so. The order inside Step matters, because
 * comparing needs the old picture and writing needs the new one.
 */
#include "serve/DiagramChanges.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "output/Writers.h"
#include "script/Numbers.h"

namespace veldock {

// What one view's answer lists.
struct DiagramChanges::ViewChange {
    // Filled by WriteSymbols with the symbols to write in full; Removed names those that were
    // known and were not found again.
    std::vector<Slot> Symbols;
    std::vector<Slot> Removed;
    std::optional<std::pair<Slot, Point>> Translation;
    std::vector<Slot> TranslatedRoutes;  // moved whole by the translation
    std::vector<Slot> Routes;
};

// Coordinates are compared exactly, so the smallest difference makes a symbol count as changed.
bool DiagramChanges::Same(const Known& a, const Known& b) {
    return a.View == b.View && a.Father == b.Father && a.Container == b.Container &&
           a.Containee == b.Containee && a.Bounds.Min1 == b.Bounds.Min1 &&
           a.Bounds.Max1 == b.Bounds.Max1 && a.Bounds.Min2 == b.Bounds.Min2 &&
           a.Bounds.Max2 == b.Bounds.Max2 && a.Position.X == b.Position.X &&
           a.Position.Y == b.Position.Y;
}

DiagramChanges::Slot DiagramChanges::SlotOf(Object object) {
    const VELBaseUnknown* host = HostObjectOf(object->Host());
    // The slot offered is the index that the appended entry will get: with 3 entries, a new host
    // object gets slot 3. For a host already in the map nothing is added and its old slot is
    // returned. Slots stay valid as Entries grows, while references into it may not.
    const auto [at, added] = Slots.try_emplace(host, static_cast<Slot>(Entries.size()));
    if (added) {
        Entries.emplace_back();
        Entries.back().Named = object;
        Entries.back().Host = host;
    }
    return at->second;
}

// A null host, or one the world does not know, gives NoSlot. An object met for the first time gets
// its entry here.
DiagramChanges::Slot DiagramChanges::SlotOf(const VELBaseUnknown* host, const HostWorld& world) {
    if (!host)
        return NoSlot;
    if (const auto found = Slots.find(host); found != Slots.end())
        return found->second;
    const Object object = world.ObjectOfHost(host);
    return object ? SlotOf(object) : NoSlot;
}

void DiagramChanges::Reset(const FileSnapshot& snapshot, const HostWorld& world) {
    // Every slot handed out before this point loses its meaning, so both containers are emptied
    // together.
    Entries.clear();
    Slots.clear();
    Entries.reserve(world.Objects().size());
    Slots.reserve(world.Objects().size());
    for (const SnapshotView& view : snapshot.Views) {
        const Object viewObject = world.Find(view.Name);
        if (!viewObject)
            continue;
        const Slot viewSlot = SlotOf(viewObject);
        for (const SnapshotRoute& route : view.Routes)
            if (const Object object = world.Find(route.Name))
                Entries[SlotOf(object)].RoutePoints = route.Points;
        // All the symbols get their slots before any is learned, because Father is an index into
        // the view's symbols and may point to one further on. A name the world does not have keeps
        // its place as NoSlot, so that the indexes still match.
        std::vector<Slot> slots;
        slots.reserve(view.Symbols.size());
        for (const SnapshotSymbol& symbol : view.Symbols) {
            const Object object = world.Find(symbol.Name);
            slots.push_back(object ? SlotOf(object) : NoSlot);
        }
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const SnapshotSymbol& symbol = view.Symbols[i];
            if (slots[i] == NoSlot)
                continue;
            Known known;
            known.View = viewSlot;
            // A Father of 2 means the view's third symbol and -1 means the view itself; another
            // negative value means no father. A father that the world does not have also ends as
            // NoSlot.
            known.Father = symbol.Father >= 0    ? slots[symbol.Father]
                           : symbol.Father == -1 ? viewSlot
                                                 : NoSlot;
            known.Bounds = symbol.Bounds;
            known.Position = symbol.Position;
            known.Container = symbol.Container;
            known.Containee = symbol.Containee;
            Learn(slots[i], known);
        }
    }
}

// Names with neither a label nor a file parent are erased, so a symbol created again under an old
// name does not inherit the earlier one's values.
void DiagramChanges::NoteSpec(const std::string& name, const SymbolSpec& spec) {
    if (spec.Label.empty() && spec.FileParent.empty())
        Specs.erase(name);
    else
        Specs[name] = {spec.Label, spec.FileParent};
}

// Null for no slot and for an object that is not live, which lets callers treat a new symbol and a
// forgotten one alike. The pointer leads into Entries, so it must not be kept while entries are
// added.
const DiagramChanges::Known* DiagramChanges::Before(Slot slot) const {
    return slot != NoSlot && Entries[slot].Live ? &Entries[slot].Was : nullptr;
}

// Marks the symbol as gone and takes it out of its father's list. The entry, its slot and its own
// Kids remain, so the same object can be learned again later. A second call does nothing.
void DiagramChanges::Forget(Slot slot) {
    Entry& entry = Entries[slot];
    if (!entry.Live)
        return;
    entry.Live = false;
    if (entry.Was.Father == NoSlot)
        return;
    std::vector<Slot>& kids = Entries[entry.Was.Father].Kids;
    // The last child fills the gap, which avoids shifting the list: from kids 4, 7, 9, forgetting
    // 4 leaves 9, 7, and the KidIndex of 9 becomes 0. Without that update, a later Forget of 9
    // would overwrite the wrong place. The order of children is therefore not kept.
    const Slot last = kids.back();
    kids[entry.KidIndex] = last;
    Entries[last].KidIndex = entry.KidIndex;
    kids.pop_back();
}

void DiagramChanges::Learn(Slot slot, const Known& now) {
    Entry& entry = Entries[slot];
    // With the father unchanged the symbol keeps its place in the list; adding it again would list
    // it twice.
    if (entry.Live && entry.Was.Father == now.Father) {
        entry.Was = now;
        return;
    }
    // Must run before Was is replaced, since it finds the old list through the old father.
    Forget(slot);
    entry.Was = now;
    entry.Live = true;
    if (now.Father == NoSlot)
        return;
    std::vector<Slot>& kids = Entries[now.Father].Kids;
    entry.KidIndex = static_cast<std::uint32_t>(kids.size());
    kids.push_back(slot);
}

// Counts the steps up to the view: a symbol directly in its view has depth 1, one inside that
// symbol has depth 2. A chain that ends without reaching the view, at a missing father or one that
// is not live, gives 0.
int DiagramChanges::DepthOf(Slot slot) const {
    int depth = 0;
    // Bounded by the number of objects, so that a cycle in the fathers cannot hold it.
    for (const Known* at = Before(slot); at && depth <= int(Entries.size());
         at = Before(at->Father)) {
        if (at->Father == NoSlot)
            return 0;
        ++depth;
        if (at->Father == at->View)
            return depth;
    }
    return 0;
}

// Learns what was read and lists what changed: a symbol read back as it was known is left
// out, unless its children changed, and so is one that travels with the translation.
void DiagramChanges::WriteSymbols(std::unordered_map<Slot, ViewChange>& views) {
    // The comparison is done ahead of Learn, which overwrites the values it compares with.
    std::vector<Slot> changed;
    for (const Slot slot : ReadSymbols) {
        const StepReading& seen = Entries[slot].Seen;
        const Known* before = Before(slot);
        if (seen.Now && seen.TranslatedIn != StepNumber &&
            (!before || seen.ChildrenChangedIn == StepNumber || !Same(*before, *seen.Now)))
            changed.push_back(slot);
    }
    for (const Slot slot : ReadSymbols) {
        Entry& entry = Entries[slot];
        if (entry.Seen.Now) {
            // Symbols left out of the answer are learned too, among them those that travel with
            // the translation; otherwise the next step would compare with old places.
            Learn(slot, *entry.Seen.Now);
        } else if (entry.Live) {
            // The view is taken from the last known state, as there is no new reading. Symbols
            // that were never known are not reported as removed.
            views[entry.Was.View].Removed.push_back(slot);
            Forget(slot);
        }
    }
    // Was holds the new reading by now, so a symbol that changed views is listed under its new
    // view.
    for (const Slot slot : changed)
        views[Entries[slot].Was.View].Symbols.push_back(slot);
}

// Each route read back is listed with its points, or, when every point moved by the view's
// translation, named in the translation.
void DiagramChanges::WriteRoutes(const HostWorld& world, const Point& by,
                                 std::unordered_map<Slot, ViewChange>& views) {
    for (const Slot slot : ReadRoutes) {
        const VELDifRoute* route = Entries[slot].Named->Route;
        std::vector<Point> points;
        points.reserve(route->Points().size());
        for (const auto& point : route->Points())
            points.push_back({point.X, point.Y});
        // Looking the view up here creates its entry, so a view in which nothing but a route
        // changed still gets an answer.
        ViewChange& change =
            views[SlotOf(HostObjectOf(static_cast<VELIDifView*>(route->GetView())), world)];
        std::vector<Point>& known = Entries[slot].RoutePoints;
        // The old points are needed for this test, so it comes before they are replaced. Without a
        // translation in this view, the route is listed in full.
        const bool translatedWhole = change.Translation && MovedBy(known, points, by);
        known = std::move(points);
        (translatedWhole ? change.TranslatedRoutes : change.Routes).push_back(slot);
    }
}

// Bounds, position and father come from the learned state, so this is correct only after
// WriteSymbols has learned the step; the name and the type are read from the object itself.
void DiagramChanges::WriteSymbol(Slot slot, std::string& out) const {
    const Entry& entry = Entries[slot];
    SnapshotSymbol written;
    written.Name = entry.Named->Name;
    written.LateType = entry.Named->Symbol->GetLateType();
    written.Bounds = entry.Was.Bounds;
    written.Position = entry.Was.Position;
    written.Depth = DepthOf(slot);
    written.Container = entry.Was.Container;
    written.Containee = entry.Was.Containee;
    if (const auto spec = Specs.find(entry.Named->Name); spec != Specs.end()) {
        written.Label = spec->second.Label;
        written.FileParent = spec->second.FileParent;
    }
    // A null father tells the writer that there is none, while a symbol directly in its view gets
    // the view's name.
    const std::string* father =
        entry.Was.Father == NoSlot ? nullptr : &Entries[entry.Was.Father].Named->Name;
    std::ostringstream text;
    // The cause needs the whole view; the page reads the whole diagram when it shows them.
    WriteSymbolJson(written, father, nullptr, text);
    out += text.str();
}

const std::string& DiagramChanges::NameOf(Slot slot) const {
    static const std::string none = "none";
    return slot == NoSlot ? none : Entries[slot].Named->Name;
}

void DiagramChanges::SortByName(std::vector<Slot>& slots) const {
    std::sort(slots.begin(), slots.end(), [&](Slot a, Slot b) { return NameOf(a) < NameOf(b); });
}

// Sorts the caller's list in place, then writes the names separated by commas; the brackets are
// the caller's.
void DiagramChanges::WriteNames(std::vector<Slot>& slots, std::ostream& out) const {
    SortByName(slots);
    for (std::size_t i = 0; i < slots.size(); ++i)
        out << (i ? "," : "") << JsonString(NameOf(slots[i]));
}

std::string DiagramChanges::Written(std::unordered_map<Slot, ViewChange>& views) const {
    // A hash map has no fixed order, so the views are sorted by name to make equal changes give
    // equal text.
    std::vector<Slot> ordered;
    for (const auto& entry : views)
        ordered.push_back(entry.first);
    SortByName(ordered);
    std::ostringstream out;
    out << "{\"views\":[";
    for (std::size_t v = 0; v < ordered.size(); ++v) {
        ViewChange& change = views.at(ordered[v]);
        out << (v ? "," : "") << "{\"name\":" << JsonString(NameOf(ordered[v])) << ",\"symbols\":[";
        SortByName(change.Symbols);
        std::string symbols;
        for (std::size_t i = 0; i < change.Symbols.size(); ++i) {
            symbols += i ? "," : "";
            WriteSymbol(change.Symbols[i], symbols);
        }
        out << symbols << "],\"removed\":[";
        WriteNames(change.Removed, out);
        out << "],\"translations\":[";
        // The array holds one translation at most, and stays empty when the view has none.
        if (change.Translation) {
            const auto& [subtree, vector] = *change.Translation;
            out << "{\"subtree\":" << JsonString(NameOf(subtree)) << ",\"by\":["
                << FormatNumber(vector.X) << "," << FormatNumber(vector.Y) << "],\"routes\":[";
            WriteNames(change.TranslatedRoutes, out);
            out << "]}";
        }
        out << "],\"routes\":[";
        SortByName(change.Routes);
        for (std::size_t i = 0; i < change.Routes.size(); ++i) {
            out << (i ? "," : "");
            WriteRouteJson({NameOf(change.Routes[i]), Entries[change.Routes[i]].RoutePoints}, out);
        }
        out << "]}";
    }
    out << "]}";
    return out.str();
}

std::string DiagramChanges::Step(const HostWorld& world, const TouchedObjects& touched,
                                 Object moved, std::vector<const VELBaseUnknown*>* read) {
    // The marks TranslatedIn and ChildrenChangedIn are compared with this number, so raising it
    // makes those of earlier steps stale without a pass over all entries.
    ++StepNumber;
    ReadSymbols.clear();
    ReadRoutes.clear();
    ChangedFathers.clear();
    AlsoListedBy.clear();
    NewKids.clear();
    ReadTouched(world, touched);
    TakeListings(world);
    // The hosts are appended to the caller's list, after whatever it already holds.
    if (read)
        for (const Slot slot : ReadSymbols)
            read->push_back(Entries[slot].Host);

    std::unordered_map<Slot, ViewChange> views;
    Point by;
    const Slot root = moved ? SlotOf(moved) : NoSlot;
    // Settled before WriteSymbols, which leaves out the symbols that travel along and replaces the
    // known state, and before WriteRoutes, which looks for the translation in the view's entry. A
    // moved object that was not live before gets no translation.
    if (root != NoSlot && Entries[root].Live && SubtreeMovedBy(root, by))
        views[Entries[root].Was.View].Translation.emplace(root, by);
    WriteSymbols(views);
    WriteRoutes(world, by, views);
    return Written(views);
}

}  // namespace veldock
