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

// What a shape is to docking. A part (a table's row or cell, a list's entry, a pool's lane, a
// text compartment locked to its parent, an invisible empty cell) is drawn as part of its
// parent's shape, and a draw.io group's box is the union of its members': neither becomes a
// symbol, and the members of a group belong to the group's own parent.
enum class ShapeRole { Symbol, Part, Group };

struct Shape {
    std::string Id;     // the file's id
    std::string Label;  // the shape's text, markup removed, on one line
    int Parent = -1;    // index of the parent shape in the page; -1 for the page itself
    Box Bounds;
    ShapeKind Kind = ShapeKind::Plain;
    ShapeRole Role = ShapeRole::Symbol;
    bool Collapsed = false;
    bool Rotated = false;
    // Write-back: false when the file's geometry is not finite numbers, so that the shape is
    // never moved (its box here was read from the defaults).
    bool FiniteGeometry = true;
    // Write-back: the layer the shape lies in (draw.io) and the file coordinates of the
    // top-left corner of its own geometry.
    std::string Layer;
    double OriginX = 0.0;
    double OriginY = 0.0;
    // The size a child's relative geometry is a fraction of (draw.io).
    double Width = 0.0;
    double Height = 0.0;
};

struct Edge {
    std::string Id;
    int Source = -1;  // shape indexes; -1 when the edge ends in the open
    int Target = -1;
    std::vector<Point> Points;  // first end, waypoints, last end
};

struct Page {
    std::string Name;
    // A closed yEd folder's contents are a page of their own, in their own coordinates: the
    // page and shape index of the folder; -1 for a page of the file.
    int FolderPage = -1;
    int FolderShape = -1;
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

// The nearest ancestor of the shape that is a symbol (parts and groups skipped): the parent
// the file gives its symbol; -1 for the page.
int FileParentOf(const Page& page, int shape);

// The nearest group the shape belongs to before its file parent; -1 when none.
int GroupOf(const Page& page, int shape);

// True when the file name says a diagram file: .drawio, .drawio.svg, .xml or .graphml.
bool IsDiagramFileName(std::string_view path);

// Reads a diagram; the format comes from the file name (.graphml) or, for any other name,
// from the document's root element.
ImportResult ReadDiagram(std::string_view bytes, std::string_view path);

// The two readers, for callers that know the format.
ImportResult ReadDrawio(std::string_view bytes);
ImportResult ReadGraphml(std::string_view bytes);

}  // namespace veldock::import
