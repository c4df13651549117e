// What the console shows of a finished run: for each view, its docking tree as the module
// answers it, every symbol's geometry, the routes, and the event log. The tree, SVG and JSON
// writers draw from it, so that the module is asked once.
#pragma once

#include <string>
#include <vector>

#include "script/Ast.h"

namespace veldock {

struct SnapshotSymbol {
    std::string Name;
    std::string LateType;
    Box Bounds;
    Point Position;
    // Index of the father in the view's Symbols; -1 when docked in the view, -2 when not docked.
    int Father = -2;
    int Depth = 0;              // 1 for a child of the view
    bool Container = false;     // answers the container interface
    bool Containee = false;     // answers the containee interface
    std::vector<int> Children;  // docked children, in the order the module lists them
    // From the scenario: the symbol's text and its parent in the diagram file it came from
    // (a symbol or view name; empty when the scenario gives none).
    std::string Label;
    std::string FileParent;
    std::string FileNote;  // how the file holds it beyond its file parent
    // The docked children that answer the container interface, in the order the module
    // offers them a symbol to dock (smallest area first).
    std::vector<int> ChildContainers;
};

struct SnapshotRoute {
    std::string Name;
    std::vector<Point> Points;
};

struct SnapshotView {
    std::string Name;
    std::string LateType;
    // Set when the view answers a docking container; Bounds is then that container's box.
    bool HasBounds = false;
    Box Bounds;
    // Every symbol lying in the view, in the view's order.
    std::vector<SnapshotSymbol> Symbols;
    std::vector<int> TopLevel;            // docked in the view's container
    std::vector<int> TopLevelContainers;  // the view's child containers, in offering order
    std::vector<SnapshotRoute> Routes;
};

// A shape of a diagram file that is drawn as part of another and is no symbol.
struct SnapshotPart {
    std::string Id;     // the file's id
    std::string Label;  // its text
    std::string Owner;  // the symbol (or view) whose shape it is part of
};

struct FileSnapshot {
    std::string File;
    std::vector<SnapshotPart> Parts;  // from the diagram file, when the run imported one
    std::vector<SnapshotView> Views;
    std::vector<std::string> Events;
};

// Copies the label, file parent and file note of every symbol the script declares or creates into
// the snapshot of its run.
void AddFileAttributes(FileSnapshot& snapshot, const Script& script);
// Whether the statement declares or creates a symbol with a label or a file parent: the ones
// AddFileAttributes reads.
bool GivesFileAttributes(const Statement& statement);

}  // namespace veldock
