// What the studio's client was last told of the diagram, kept so that an answer can carry only
// what a statement changed: each symbol's view, father, box and position, the docked children
// of every father, and each symbol's label and file parent. Symbols and routes are known by
// their objects in the host world, so that reading a step back never files a name.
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

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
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
    // as one translation when all of it moved by one vector. read, when given, receives every
    // symbol read back.
    std::string Step(const HostWorld& world, const TouchedObjects& touched, Object moved,
                     std::unordered_set<Object>* read = nullptr);

private:
    struct Known {
        Object View = nullptr;
        Object Father = nullptr;  // a symbol or the view; null when docked nowhere
        Box Bounds;
        Point Position;
        bool Container = false;
        bool Containee = false;
    };
    struct Spec {
        std::string Label;
        std::string FileParent;
    };
    struct Reading;
    struct ViewChange;

    static bool Same(const Known& a, const Known& b);
    const Known* Before(Object symbol) const;
    void Forget(Object symbol);
    void Learn(Object symbol, const Known& now);
    int DepthOf(Object symbol) const;
    void ReadTouched(Reading& reading, const TouchedObjects& touched) const;
    void ReadBack(Reading& reading, Object object, bool expand, std::vector<Object>& pending) const;
    void TakeListings(Reading& reading) const;
    bool SubtreeMovedBy(Object root, const Reading& reading, const TouchedObjects& touched,
                        Point& by) const;
    void MarkTranslated(Object root, Reading& reading) const;
    void WriteSymbols(const Reading& reading, std::unordered_map<Object, ViewChange>& views);
    void WriteRoutes(const HostWorld& world, const Reading& reading, const Point& by,
                     std::unordered_map<Object, ViewChange>& views);
    void WriteSymbol(Object symbol, const Known& now, std::string& out) const;

    std::unordered_map<Object, Known> Symbols;
    std::unordered_map<Object, std::unordered_set<Object>> Children;
    std::unordered_map<std::string, Spec> Specs;
    std::unordered_map<Object, std::vector<Point>> RoutePoints;
};

}  // namespace veldock
