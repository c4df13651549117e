// What the studio's client was last told of the diagram, kept so that an answer can carry only
// what a statement changed: each symbol's view, father, box and position, the docked children
// of every father, and each symbol's label and file parent.
//
// Every object it knows holds a slot, found once from its host object; what is known and what
// a step reads back are kept by slot, so that reading back a step costs a few array reads per
// symbol and no name.
//
// Step reads back from the host only the objects a statement touched (the ones it named, the
// ones its notifications named, the children of the containers that updated them, and the
// fathers those children had and have), updates what is known, and writes the change:
//
//   {"views": [{"name": VIEW, "symbols": [SYMBOL...], "removed": [NAME...],
//               "translations": [{"subtree": NAME, "by": [DX, DY], "routes": [NAME...]}...],
//               "routes": [ROUTE...]}]}
//
// SYMBOL and ROUTE are in the schema of `veldock run --json`; each list is in the order of the
// names. A translation stands for every symbol docked below NAME, each moved by (DX, DY) (to
// within rounding: the host may keep a box as a corner and a size) and docked where it was;
// NAME itself is listed in "symbols". Its "routes" are the routes whose every point moved by
// (DX, DY).
//
//   DiagramChanges known;
//   known.Reset(snapshot, executor.Host());
//   std::string step = known.Step(executor.Host(), touched, moved);
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "output/Snapshot.h"
#include "run/HostWorld.h"
#include "serve/ChangeTracker.h"

namespace veldock {

class DiagramChanges {
public:
    using Object = const NamedObject*;

    // Everything the snapshot shows is known; what was known before is forgotten.
    void Reset(const FileSnapshot& snapshot, const HostWorld& world);
    // Remembers the text and file parent of a symbol the script declares or creates.
    void NoteSpec(const std::string& name, const SymbolSpec& spec);
    // moved, when set, is the symbol that the statements moved: what docked below it travels
    // as one translation when all of it moved by one vector. read, when given, receives the
    // host object of every symbol read back.
    std::string Step(const HostWorld& world, const TouchedObjects& touched, Object moved,
                     std::vector<const VELBaseUnknown*>* read = nullptr);

private:
    using Slot = std::uint32_t;
    static constexpr Slot NoSlot = UINT32_MAX;

    struct Known {
        Slot View = NoSlot;
        Slot Father = NoSlot;  // a symbol or the view; NoSlot when docked nowhere
        Box Bounds;
        Point Position;
        bool Container = false;
        bool Containee = false;
    };
    struct Spec {
        std::string Label;
        std::string FileParent;
    };
    // What one step read of a slot; each field counts for the step whose number it holds.
    struct StepReading {
        std::uint32_t ReadIn = 0;
        std::optional<Known> Now;    // nullopt for a symbol that no view holds
        std::uint32_t ListedIn = 0;  // the slot's own children were listed
        std::uint32_t ListedByIn = 0;
        Slot ListedBy = NoSlot;  // the first container whose listing holds the slot
        std::uint32_t MovedIn = 0;
        Point Move;
        std::uint32_t ChildrenChangedIn = 0;
        std::uint32_t TranslatedIn = 0;
    };
    struct Entry {
        Object Named = nullptr;
        const VELBaseUnknown* Host = nullptr;
        bool Live = false;  // Was holds what the client was told
        Known Was;
        std::vector<Slot> Kids;
        std::uint32_t KidIndex = 0;  // where the slot stands in its father's Kids
        std::vector<Point> RoutePoints;
        StepReading Seen;
    };
    struct ViewChange;

    static bool Same(const Known& a, const Known& b);
    Slot SlotOf(const VELBaseUnknown* host, const HostWorld& world);
    Slot SlotOf(Object object);
    const Known* Before(Slot slot) const;
    void Forget(Slot slot);
    void Learn(Slot slot, const Known& now);
    int DepthOf(Slot slot) const;

    // Reading back (DiagramReading.cpp).
    void ReadTouched(const HostWorld& world, const TouchedObjects& touched);
    void ReadBack(const HostWorld& world, Slot slot, bool expand, std::vector<Slot>& pending);
    std::optional<Known> Read(const HostWorld& world, Slot slot, const Known* before);
    bool Lists(const HostWorld& world, Slot container, Slot symbol);
    void List(const HostWorld& world, Slot container);
    void ListedIn(Slot container, Slot kid);
    void ChildrenChanged(Slot father);
    bool Removed(Slot slot) const;
    void TakeListings(const HostWorld& world);
    bool SubtreeMovedBy(Slot root, Point& by);
    // Whether every point moved by by, within rounding.
    static bool MovedBy(const std::vector<Point>& before, const std::vector<Point>& now,
                        const Point& by);

    void WriteSymbols(std::unordered_map<Slot, ViewChange>& views);
    void WriteRoutes(const HostWorld& world, const Point& by,
                     std::unordered_map<Slot, ViewChange>& views);
    void WriteSymbol(Slot slot, std::string& out) const;
    const std::string& NameOf(Slot slot) const;  // "none" for NoSlot
    void SortByName(std::vector<Slot>& slots) const;
    void WriteNames(std::vector<Slot>& slots, std::ostream& out) const;
    std::string Written(std::unordered_map<Slot, ViewChange>& views) const;

    std::vector<Entry> Entries;
    std::unordered_map<const VELBaseUnknown*, Slot> Slots;
    std::unordered_map<std::string, Spec> Specs;
    // The step under way: its number and what it read, in order.
    std::uint32_t StepNumber = 0;
    std::vector<Slot> ReadSymbols;
    std::vector<Slot> ReadRoutes;
    std::vector<Slot> ChangedFathers;
    // The containers beyond the first whose listing holds a slot, for a stale docking.
    std::unordered_multimap<Slot, Slot> AlsoListedBy;
    // What each container listed that was not known to be docked in it.
    std::unordered_map<Slot, std::vector<Slot>> NewKids;
};

}  // namespace veldock
