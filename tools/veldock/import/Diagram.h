// A diagram read from a draw.io or GraphML file, in the terms the console needs: pages of
// shapes with absolute boxes and their parent in the file, and edges with their points.
//
// Boxes and points use the scenario's axes: the first axis as in the file, the second one
// pointing up (the file's y negated), so that a drawing keeps its orientation. Each shape
// keeps what writing the docking back into the file needs: its id, its layer and the
// absolute origin of its own geometry in the file's coordinates.
//
//   ImportResult result = ReadDiagram(bytes, "a.drawio");
//   if (!result.Error.empty()) report(result.Error);
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "script/Ast.h"

namespace veldock::import {

enum class FileFormat { Drawio, Graphml };

enum class ShapeKind { Plain, Container, Initial, Final };

struct Shape {
    std::string Id;     // the file's id
    std::string Label;  // the shape's text, markup removed, on one line
    int Parent = -1;    // index of the parent shape in the page; -1 for the page itself
    Box Bounds;
    ShapeKind Kind = ShapeKind::Plain;
    bool Collapsed = false;
    // Write-back: the layer the shape lies in (draw.io) and the file coordinates of the
    // top-left corner of its own geometry.
    std::string Layer;
    double OriginX = 0.0;
    double OriginY = 0.0;
};

struct Edge {
    std::string Id;
    int Source = -1;  // shape indexes; -1 when the edge ends in the open
    int Target = -1;
    std::vector<Point> Points;  // first end, waypoints, last end
};

struct Page {
    std::string Name;
    std::vector<Shape> Shapes;  // every parent before its children
    std::vector<Edge> Edges;
};

struct Diagram {
    FileFormat Format = FileFormat::Drawio;
    std::vector<Page> Pages;
};

struct ImportResult {
    Diagram Read;
    std::string Error;  // empty on success
};

// True when the file name says a diagram file: .drawio, .drawio.svg, .xml or .graphml.
bool IsDiagramFileName(std::string_view path);

// Reads a diagram; the format comes from the file name (.graphml) or, for any other name,
// from the document's root element.
ImportResult ReadDiagram(std::string_view bytes, std::string_view path);

// The two readers, for callers that know the format.
ImportResult ReadDrawio(std::string_view bytes);
ImportResult ReadGraphml(std::string_view bytes);

}  // namespace veldock::import
