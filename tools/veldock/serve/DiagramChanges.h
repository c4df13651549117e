// What the studio's client was last told of the diagram, kept so that an answer can carry only
// what a statement changed: each symbol's view, father, box and position, the docked children
// of every father, and each symbol's label and file parent.
//
// Step reads back from the host only the objects a statement touched (the ones it named, the
// ones its notifications named, the children of the containers that updated them, and the
// fathers those children had and have), updates what is known, and writes the change:
//
//   {"views": [{"name": VIEW, "symbols": [SYMBOL...], "removed": [NAME...],
//               "translations": [{"subtree": NAME, "by": [DX, DY], "routes": [NAME...]}...],
//               "routes": [ROUTE...]}]}
//
// SYMBOL and ROUTE are in the schema of `veldock run --json`. A translation stands for every
// symbol docked below NAME, each moved by (DX, DY) (to within rounding: the host may keep a
// box as a corner and a size) and docked where it was; NAME itself is listed in "symbols".
// Its "routes" are the routes whose every point moved by (DX, DY).
//
//   DiagramChanges known;
//   known.Reset(snapshot);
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
    // Everything the snapshot shows is known; what was known before is forgotten.
    void Reset(const FileSnapshot& snapshot);
    // Remembers the text and file parent of a symbol the script declares or creates.
    void NoteSpec(const std::string& name, const SymbolSpec& spec);
    // moved names the symbol that the statements moved, when they moved one: what docked
    // below it travels as one translation when all of it moved by one vector. read, when
    // given, receives the name of every symbol read back.
    std::string Step(const HostWorld& world, const TouchedObjects& touched,
                     const std::optional<std::string>& moved,
                     std::unordered_set<std::string>* read = nullptr);

private:
    struct Known {
        std::string View;
        std::string Father;  // a symbol or the view; empty when docked nowhere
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

    static bool Same(const Known& a, const Known& b);
    void Forget(const std::string& name);
    void Learn(const std::string& name, const Known& now);
    int DepthOf(const std::string& name) const;
    bool SubtreeMovedBy(const std::string& root, const Reading& reading,
                        const TouchedObjects& touched, Point& by) const;

    std::unordered_map<std::string, Known> Symbols;
    std::unordered_map<std::string, std::unordered_set<std::string>> Children;
    std::unordered_map<std::string, Spec> Specs;
    std::unordered_map<std::string, std::vector<Point>> RoutePoints;
};

}  // namespace veldock
