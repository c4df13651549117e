// The console's views of finished runs: the docking tree as text, the diagram as SVG, and
// everything as JSON. Each writes the snapshots of all files run, in their order.
//
//   WriteTree(snapshots, std::cout);
//   WriteToFile("out.svg", [&](std::ostream& out) { WriteSvg(snapshots, out); }, error);
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "output/Snapshot.h"

namespace veldock {

// One line per object, indented by depth: name, late type and box; then the symbols of the
// view that are docked nowhere.
void WriteTree(const std::vector<FileSnapshot>& files, std::ostream& out);

// What the SVG leaves out, so that a large diagram stays readable.
struct SvgOptions {
    bool Routes = true;
    std::string Focus;  // set: only the panels holding this symbol, framed on it
    int MaxDepth = 0;   // above 0: symbols nested deeper are not drawn
    // A view with more symbols than this is drawn as its containers with the number of
    // symbols docked in each, unless AllSymbols is set.
    std::size_t SummaryAbove = 20000;
    bool AllSymbols = false;
};

// Every view as a panel: boxes filled by nesting depth, a line from each docked symbol to the
// nearest border of its father, routes as polylines, labels (else names) where they fit, and
// a legend of the depths drawn.
void WriteSvg(const std::vector<FileSnapshot>& files, std::ostream& out,
              const SvgOptions& options = {});

// {"files": [{"file", "views": [{"name", "type", "tree", "symbols", "routes"}], "events"}]}
void WriteJson(const std::vector<FileSnapshot>& files, std::ostream& out);
// One symbol or route object of that schema; father null for a symbol docked nowhere, cause
// null where the father is the file parent or it is not known. The symbol's Father index is
// not read. JsonString quotes a text the same way.
void WriteSymbolJson(const SnapshotSymbol& symbol, const std::string* father,
                     const std::string* cause, std::ostream& out);
void WriteRouteJson(const SnapshotRoute& route, std::ostream& out);
std::string JsonString(const std::string& text);

// Every symbol whose docking father is not the file parent its scenario gives, with the
// reason, then a count per reason.
void WriteReport(const std::vector<FileSnapshot>& files, std::ostream& out);

// Writes with the given writer to a file; false with the reason when it cannot be written.
bool WriteToFile(const std::string& path, const std::function<void(std::ostream&)>& writer,
                 std::string& error);

}  // namespace veldock
