// Reading a step back from the host and the module: the symbols touched, what their
// containers list now, and where each is docked.
#include <algorithm>
#include <cmath>

#include "docking/SymbolDocking.h"
#include "serve/DiagramChanges.h"

namespace veldock {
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

}  // namespace

bool DiagramChanges::MovedBy(const std::vector<Point>& before, const std::vector<Point>& now,
                             const Point& by) {
    return before.size() == now.size() && std::equal(before.begin(), before.end(), now.begin(),
                                                     [&](const Point& was, const Point& is) {
                                                         return Near(is.X, was.X + by.X) &&
                                                                Near(is.Y, was.Y + by.Y);
                                                     });
}

void DiagramChanges::ListedIn(Slot container, Slot kid) {
    StepReading& seen = Entries[kid].Seen;
    if (seen.ListedByIn != StepNumber) {
        seen.ListedByIn = StepNumber;
        seen.ListedBy = container;
    } else if (seen.ListedBy != container) {
        AlsoListedBy.emplace(kid, container);
    }
}

// Lists the container's first-level children once a step. The usual answer is the children
// known, which are then found without a lookup; what else it lists is kept in NewKids.
void DiagramChanges::List(const HostWorld& world, Slot container) {
    if (Entries[container].Seen.ListedIn == StepNumber)
        return;
    Entries[container].Seen.ListedIn = StepNumber;
    VELISchSymbolDockingContainer_var docking(Entries[container].Named->Host());
    if (!docking)
        return;
    VELListValVELBaseUnknown_var children;
    docking->RetrieveAllChildren(children, VELFalse);
    std::vector<const VELBaseUnknown*> listed;
    listed.reserve(static_cast<std::size_t>(children.Size()));
    for (int i = 1; i <= children.Size(); ++i)
        if (const VELBaseUnknown* child = HostObjectOf(children[i].GetPointer()))
            listed.push_back(child);
    std::sort(listed.begin(), listed.end());
    std::vector<const VELBaseUnknown*> known;
    known.reserve(Entries[container].Kids.size());
    for (const Slot kid : Entries[container].Kids)
        known.push_back(Entries[kid].Host);
    std::sort(known.begin(), known.end());
    if (listed == known) {
        for (const Slot kid : Entries[container].Kids)
            ListedIn(container, kid);
        return;
    }
    for (const VELBaseUnknown* child : listed) {
        const Slot kid = SlotOf(child, world);
        if (kid == NoSlot)
            continue;
        ListedIn(container, kid);
        if (!Entries[kid].Live || Entries[kid].Was.Father != container)
            NewKids[container].push_back(kid);
    }
}

bool DiagramChanges::Lists(const HostWorld& world, Slot container, Slot symbol) {
    if (container == NoSlot)
        return false;
    List(world, container);
    const StepReading& seen = Entries[symbol].Seen;
    if (seen.ListedByIn != StepNumber)
        return false;
    if (seen.ListedBy == container)
        return true;
    const auto [first, last] = AlsoListedBy.equal_range(symbol);
    return std::any_of(first, last, [&](const auto& entry) { return entry.second == container; });
}

// The symbol now; nullopt when no view holds it. Its father is the container that lists it:
// the one known before, else the one the module names. What was known of it gives its view
// and the interfaces it answers, which never change.
std::optional<DiagramChanges::Known> DiagramChanges::Read(const HostWorld& world, Slot slot,
                                                          const Known* before) {
    const Object object = Entries[slot].Named;
    VELDifView* view = object->Symbol->GetView();
    if (!view)
        return std::nullopt;
    Known now;
    // A symbol lies in one view all its life: a delete takes it out, an undo puts it back.
    now.View = before ? before->View : SlotOf(HostObjectOf(static_cast<VELIDifView*>(view)), world);
    if (now.View == NoSlot)
        return std::nullopt;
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
    if (before && Lists(world, before->Father, slot)) {
        now.Father = before->Father;
        return now;
    }
    // A symbol that is only a container has no father of its own: the view lists it.
    Slot father = NoSlot;
    if (now.Containee)
        father =
            SlotOf(HostObjectOf(
                       VELISchSymbolDockingContainee_var(object->Host())->GetFather().GetPointer()),
                   world);
    else if (now.Container)
        father = now.View;
    if (Lists(world, father, slot))
        now.Father = father;
    return now;
}

void DiagramChanges::ChildrenChanged(Slot father) {
    if (father == NoSlot || Entries[father].Seen.ChildrenChangedIn == StepNumber)
        return;
    Entries[father].Seen.ChildrenChangedIn = StepNumber;
    ChangedFathers.push_back(father);
}

// A symbol read that no view holds any more.
bool DiagramChanges::Removed(Slot slot) const {
    const Entry& entry = Entries[slot];
    return entry.Named->Symbol && entry.Seen.ReadIn == StepNumber && !entry.Seen.Now;
}

// expand: a symbol the statements or their notifications named, whose children are read too;
// one reached that way is read alone.
void DiagramChanges::ReadBack(const HostWorld& world, Slot slot, bool expand,
                              std::vector<Slot>& pending) {
    if (slot == NoSlot || Entries[slot].Seen.ReadIn == StepNumber)
        return;
    Entries[slot].Seen.ReadIn = StepNumber;
    const Object object = Entries[slot].Named;
    if (object->Route)
        ReadRoutes.push_back(slot);
    if (!object->Symbol)
        return;
    ReadSymbols.push_back(slot);
    // A copy: reading may give new objects slots, which moves the entries.
    const std::optional<Known> before =
        Entries[slot].Live ? std::optional(Entries[slot].Was) : std::nullopt;
    std::optional<Known> now = Read(world, slot, before ? &*before : nullptr);
    const Slot was = before ? before->Father : NoSlot;
    if (!now || now->Father != was) {
        ChildrenChanged(was);
        ChildrenChanged(now ? now->Father : NoSlot);
    }
    // What a removed symbol held is docked elsewhere now, and a named container may have
    // handed its children to a child container or taken in what its move came over: what
    // either held and holds is read too.
    const bool container = expand && now && now->Container;
    if (!now || container)
        pending.insert(pending.end(), Entries[slot].Kids.begin(), Entries[slot].Kids.end());
    if (container) {
        List(world, slot);
        if (const auto added = NewKids.find(slot); added != NewKids.end())
            pending.insert(pending.end(), added->second.begin(), added->second.end());
    }
    Entries[slot].Seen.Now = std::move(now);
}

void DiagramChanges::ReadTouched(const HostWorld& world, const TouchedObjects& touched) {
    std::vector<Slot> moved;
    moved.reserve(touched.Moves.size());
    for (const auto& [host, by] : touched.Moves) {
        const Slot slot = SlotOf(host, world);
        if (slot == NoSlot)
            continue;
        Entries[slot].Seen.MovedIn = StepNumber;
        Entries[slot].Seen.Move = by;
        moved.push_back(slot);
    }
    std::vector<Slot> pending;
    for (const Slot slot : moved)
        ReadBack(world, slot, true, pending);
    for (const VELBaseUnknown* host : touched.Objects)
        ReadBack(world, SlotOf(host, world), true, pending);
    for (const VELBaseUnknown* host : touched.Containers)
        ReadBack(world, SlotOf(host, world), true, pending);
    while (!pending.empty()) {
        const Slot slot = pending.back();
        pending.pop_back();
        ReadBack(world, slot, false, pending);
    }
}

// A container's list of children is what the module docks: a symbol it lists is docked
// there, whatever the symbol's own link to its father says. The fathers whose children
// changed are read too.
void DiagramChanges::TakeListings(const HostWorld& world) {
    for (const Slot kid : ReadSymbols) {
        StepReading& seen = Entries[kid].Seen;
        if (!seen.Now || seen.ListedByIn != StepNumber)
            continue;
        const auto take = [&](Slot container) {
            if (Removed(container) || seen.Now->Father == container)
                return;
            ChildrenChanged(container);
            ChildrenChanged(seen.Now->Father);
            ChildrenChanged(Entries[kid].Live ? Entries[kid].Was.Father : NoSlot);
            seen.Now->Father = container;
        };
        take(seen.ListedBy);
        for (auto [at, last] = AlsoListedBy.equal_range(kid); at != last; ++at)
            take(at->second);
    }
    for (const Slot father : ChangedFathers) {
        if (Entries[father].Seen.ReadIn == StepNumber || !Entries[father].Live)
            continue;
        Entries[father].Seen.ReadIn = StepNumber;
        ReadSymbols.push_back(father);
        const Known before = Entries[father].Was;
        std::optional<Known> now = Read(world, father, &before);
        Entries[father].Seen.Now = std::move(now);
    }
}

// Whether every symbol docked below root, as known before the step, moved by one translation
// and stayed docked where it was; if so, each is marked as travelling with it. The translation
// is the one the module asked the host for, or, for an undo or a redo, which replays a move
// without the module, the one the first symbol's position moved by. The host may keep a box
// as a corner and a size, so a moved box is compared to the translated one within rounding.
bool DiagramChanges::SubtreeMovedBy(Slot root, Point& by) {
    std::vector<Slot> pending{root};
    std::vector<Slot> below;
    const auto moved = [&](const Entry& entry) {
        const StepReading& seen = entry.Seen;
        if (seen.ReadIn != StepNumber || !seen.Now || seen.Now->Father != entry.Was.Father)
            return false;
        const bool asked = seen.MovedIn == StepNumber;
        if (below.size() == 1)
            by = asked ? seen.Move
                       : Point{seen.Now->Position.X - entry.Was.Position.X,
                               seen.Now->Position.Y - entry.Was.Position.Y};
        return (!asked || (seen.Move.X == by.X && seen.Move.Y == by.Y)) &&
               NearBox(seen.Now->Bounds, Moved(entry.Was.Bounds, by)) &&
               Near(seen.Now->Position.X, entry.Was.Position.X + by.X) &&
               Near(seen.Now->Position.Y, entry.Was.Position.Y + by.Y);
    };
    bool all = true;
    while (all && !pending.empty()) {
        const Slot at = pending.back();
        pending.pop_back();
        for (const Slot kid : Entries[at].Kids) {
            Entry& entry = Entries[kid];
            // Marked as it is reached, so that a cycle in the fathers ends the walk.
            if (entry.Seen.TranslatedIn == StepNumber)
                continue;
            entry.Seen.TranslatedIn = StepNumber;
            below.push_back(kid);
            if (!moved(entry)) {
                all = false;
                break;
            }
            pending.push_back(kid);
        }
    }
    if (all && !below.empty())
        return true;
    for (const Slot kid : below)
        Entries[kid].Seen.TranslatedIn = 0;
    return false;
}

}  // namespace veldock
