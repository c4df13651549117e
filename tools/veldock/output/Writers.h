// The console's views of finished runs: the docking tree as text, the diagram as SVG, and
// everything as JSON. Each writes the snapshots of all files run, in their order.
//
//   WriteTree(snapshots, std::cout);
//   if (!WriteSvgFile(snapshots, "out.svg", error)) report(error);
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "output/Snapshot.h"

namespace veldock {

// One line per object, indented by depth: name, late type and box; then the symbols of the
// view that are docked nowhere.
void WriteTree(const std::vector<FileSnapshot>& files, std::ostream& out);

// Every view as a panel: boxes filled by nesting depth, a line from each docked symbol to its
// father, routes as polylines, names on top.
void WriteSvg(const std::vector<FileSnapshot>& files, std::ostream& out);

// {"files": [{"file", "views": [{"name", "type", "tree", "symbols", "routes"}], "events"}]}
void WriteJson(const std::vector<FileSnapshot>& files, std::ostream& out);

// Every symbol whose docking father is not the file parent its scenario gives, with the
// reason, then a count per reason.
void WriteReport(const std::vector<FileSnapshot>& files, std::ostream& out);

// Writes with the given writer to a file; false with the reason when it cannot be written.
bool WriteToFile(const std::string& path, const std::vector<FileSnapshot>& files,
                 void (*writer)(const std::vector<FileSnapshot>&, std::ostream&),
                 std::string& error);

}  // namespace veldock
