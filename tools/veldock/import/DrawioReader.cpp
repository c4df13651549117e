// draw.io pages: vertices become shapes, edges edges, every other cell (the root and the
// layers) only says where a shape lies. A vertex whose parent is an edge is the edge's label
// and no shape. Each vertex's style says its kind and whether it is a symbol, a part of its
// parent's shape or a group (DrawioStyles). Child geometry is relative to the parent's
// top-left corner; a collapsed container keeps its expanded size in `alternateBounds`.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "import/Diagram.h"
#include "import/internal/DrawioDocument.h"
#include "import/internal/DrawioStyles.h"
#include "import/internal/Geometry.h"
#include "import/internal/Xml.h"
#include "script/FlatIndex.h"

namespace veldock::import {
namespace {

using namespace internal;

struct VertexInfo {
    const DrawioCell* Cell = nullptr;
    Style Look;
    int Parent = -1;  // index into the vertex list
    std::vector<int> Children;
};

class PageReader {
public:
    explicit PageReader(const pugi::xml_node& model) : Cells(CellsOf(model)) {}

    Page Read(const std::string& name) {
        Page page;
        page.Name = name;
        // Keyed by the cells' own ids: the cells stay where they are while the page is read.
        // The first cell of an id is the one found. Only the ids that a cell names as its
        // parent or an edge as an end are ever looked up: filing just those keeps the tables
        // small enough for the cache.
        FileReferencedIds();
        const auto cellId = [this](std::uint32_t i) { return Cells[i].Id; };
        for (std::size_t i = 0; i < Cells.size(); ++i)
            if (IsReferenced(Cells[i].Id))
                CellIds.InsertNew(Cells[i].Id, static_cast<std::uint32_t>(i), cellId);
        Vertices.reserve(Cells.size());
        const auto vertexId = [this](std::uint32_t i) { return Vertices[i].Cell->Id; };
        for (const auto& cell : Cells) {
            if (!cell.Vertex)
                continue;
            const DrawioCell* parent = FindCell(cell.Parent);
            if (parent && parent->Edge)
                continue;  // an edge's label
            if (IsReferenced(cell.Id))
                VertexIds.InsertNew(cell.Id, static_cast<std::uint32_t>(Vertices.size()), vertexId);
            Vertices.push_back({&cell, Style(cell.Style), -1, {}});
        }
        for (auto& vertex : Vertices) {
            const int parent = FindVertex(vertex.Cell->Parent);
            if (parent >= 0 && parent != &vertex - Vertices.data())
                vertex.Parent = parent;
        }
        Order();
        std::vector<int> shapeOf(Vertices.size(), -1);
        page.Shapes.reserve(Ordered.size());
        for (const int v : Ordered) {
            const VertexInfo& vertex = Vertices[v];
            Shape shape = MakeShape(vertex, page.Shapes, shapeOf);
            shapeOf[v] = static_cast<int>(page.Shapes.size());
            page.Shapes.push_back(std::move(shape));
        }
        for (const auto& cell : Cells) {
            if (!cell.Edge)
                continue;
            const auto end = [&](std::string_view id) {
                const int found = FindVertex(id);
                return found < 0 ? -1 : shapeOf[found];
            };
            Edge edge;
            edge.Id = std::string(cell.Id);
            edge.Source = end(cell.Source);
            edge.Target = end(cell.Target);
            const int parent = FindVertex(cell.Parent);
            const Shape* frame = parent < 0 ? nullptr : &page.Shapes[shapeOf[parent]];
            edge.Points = EdgePoints(cell, frame, page.Shapes, edge);
            page.Edges.push_back(std::move(edge));
        }
        return page;
    }

private:
    void FileReferencedIds() {
        const auto referencedId = [this](std::uint32_t i) { return Referenced[i]; };
        const auto refer = [&](std::string_view id) {
            if (ReferencedIds.InsertNew(id, static_cast<std::uint32_t>(Referenced.size()),
                                        referencedId))
                Referenced.push_back(id);
        };
        for (const auto& cell : Cells) {
            refer(cell.Parent);
            if (cell.Edge) {
                refer(cell.Source);
                refer(cell.Target);
            }
        }
    }

    bool IsReferenced(std::string_view id) const {
        return ReferencedIds.Find(id, [this](std::uint32_t i) { return Referenced[i]; }) !=
               FlatIndex<std::string_view>::None;
    }

    const DrawioCell* FindCell(std::string_view id) const {
        const std::uint32_t at = CellIds.Find(id, [this](std::uint32_t i) { return Cells[i].Id; });
        return at == FlatIndex<std::string_view>::None ? nullptr : &Cells[at];
    }

    // The position of the vertex in Vertices; -1 when no vertex has the id.
    int FindVertex(std::string_view id) const {
        const std::uint32_t at =
            VertexIds.Find(id, [this](std::uint32_t i) { return Vertices[i].Cell->Id; });
        return at == FlatIndex<std::string_view>::None ? -1 : static_cast<int>(at);
    }

    // Parents before children. A cycle of parent references (a broken file) is cut at the
    // first vertex of it met: that one lies in its layer.
    void Order() {
        std::vector<char> state(Vertices.size(), 0);  // 1: on the current path, 2: placed
        for (std::size_t start = 0; start < Vertices.size(); ++start) {
            std::vector<int> path;
            int at = static_cast<int>(start);
            while (at >= 0 && state[at] == 0) {
                state[at] = 1;
                path.push_back(at);
                at = Vertices[at].Parent;
            }
            if (at >= 0 && state[at] == 1)
                Vertices[at].Parent = -1;
            for (const int v : path)
                state[v] = 2;
        }
        for (std::size_t v = 0; v < Vertices.size(); ++v) {
            if (Vertices[v].Parent >= 0)
                Vertices[Vertices[v].Parent].Children.push_back(static_cast<int>(v));
        }
        for (std::size_t v = 0; v < Vertices.size(); ++v) {
            if (Vertices[v].Parent >= 0)
                continue;
            std::vector<int> pending{static_cast<int>(v)};
            while (!pending.empty()) {
                const int next = pending.back();
                pending.pop_back();
                Ordered.push_back(next);
                const auto& children = Vertices[next].Children;
                pending.insert(pending.end(), children.rbegin(), children.rend());
            }
        }
        LayerOf();
    }

    // The layer of each vertex: the non-vertex cell its top-most ancestor names as parent.
    void LayerOf() {
        Layers.assign(Vertices.size(), {});
        for (const int v : Ordered) {
            const VertexInfo& vertex = Vertices[v];
            if (vertex.Parent >= 0) {
                Layers[v] = Layers[vertex.Parent];
                continue;
            }
            const DrawioCell* parent = FindCell(vertex.Cell->Parent);
            if (parent && !parent->Vertex)
                Layers[v] = parent->Id;
        }
    }

    Shape MakeShape(const VertexInfo& vertex, const std::vector<Shape>& shapes,
                    const std::vector<int>& shapeOf) {
        const DrawioCell& cell = *vertex.Cell;
        const Style& style = vertex.Look;
        const pugi::xml_node geometry = ChildNamed(cell.Cell, "mxGeometry");
        Shape shape;
        shape.Id = std::string(cell.Id);
        shape.Label = cell.Label;
        shape.Layer = std::string(Layers[&vertex - Vertices.data()]);
        shape.Collapsed = cell.Collapsed;
        const auto [gx, gy, gwidth, gheight, relativeFlag] =
            AttributesNamed(geometry, {"x", "y", "width", "height", "relative"});
        const Coordinates given{gx, gy, gwidth, gheight};
        shape.FiniteGeometry = HasFiniteGeometry(given);
        double x = NumberOf(given[0]);
        double y = NumberOf(given[1]);
        double width = NumberOf(given[2]);
        double height = NumberOf(given[3]);
        const Shape* parent = vertex.Parent >= 0 ? &shapes[shapeOf[vertex.Parent]] : nullptr;
        VertexLook look{&style, x, y, width, height, !cell.Label.empty(), !vertex.Children.empty()};
        if (parent) {
            shape.Parent = shapeOf[vertex.Parent];
            look.Parent = &Vertices[vertex.Parent].Look;
            look.ParentWidth = parent->Width;
            const bool relative = std::string_view(relativeFlag.value()) == "1";
            if (relative) {
                x = x * parent->Width;
                y = y * parent->Height;
                for (const pugi::xml_node point : geometry.children("mxPoint"))
                    if (std::string_view(point.attribute("as").value()) == "offset") {
                        x += NumberAttribute(point, "x");
                        y += NumberAttribute(point, "y");
                    }
            }
            x += parent->OriginX;
            y += parent->OriginY;
        }
        shape.Kind = KindOf(look);
        shape.Role = RoleOf(look);
        if (shape.Collapsed)
            for (const pugi::xml_node bounds : geometry.children("mxRectangle"))
                if (std::string_view(bounds.attribute("as").value()) == "alternateBounds") {
                    width = NumberAttribute(bounds, "width", width);
                    height = NumberAttribute(bounds, "height", height);
                }
        shape.OriginX = x;
        shape.OriginY = y;
        shape.Width = width;
        shape.Height = height;
        const std::string_view* rotation = style.Find("rotation");
        double degrees = rotation ? std::strtod(std::string(*rotation).c_str(), nullptr) : 0.0;
        if (!std::isfinite(degrees))
            degrees = 0.0;
        shape.Rotated = std::fmod(degrees, 360.0) != 0.0;
        shape.Bounds = ShapeBox(x, y, width, height, degrees);
        return shape;
    }

    // A geometry's x, y, width and height attributes, each empty when not given.
    using Coordinates = std::array<pugi::xml_attribute, 4>;

    // Every coordinate the geometry gives is a finite number.
    static bool HasFiniteGeometry(const Coordinates& given) {
        for (const pugi::xml_attribute& coordinate : given)
            if (coordinate && !std::isfinite(NumberOf(coordinate, NAN)))
                return false;
        return true;
    }

    // Halving before adding keeps very large coordinates from overflowing to infinity in the sum.
    static Point Centre(const Shape& shape) {
        return {shape.Bounds.Min1 / 2 + shape.Bounds.Max1 / 2,
                shape.Bounds.Min2 / 2 + shape.Bounds.Max2 / 2};
    }

    std::vector<Point> EdgePoints(const DrawioCell& cell, const Shape* frame,
                                  const std::vector<Shape>& shapes, const Edge& edge) const {
        const pugi::xml_node geometry = ChildNamed(cell.Cell, "mxGeometry");
        const double dx = frame ? frame->OriginX : 0.0;
        const double dy = frame ? frame->OriginY : 0.0;
        const auto at = [&](const pugi::xml_node& point) {
            return FilePoint(NumberAttribute(point, "x") + dx, NumberAttribute(point, "y") + dy);
        };
        std::vector<Point> waypoints;
        pugi::xml_node sourcePoint, targetPoint;
        for (const pugi::xml_node child : geometry.children()) {
            const std::string_view as = child.attribute("as").value();
            if (LocalName(child) == "mxPoint" && as == "sourcePoint")
                sourcePoint = child;
            else if (LocalName(child) == "mxPoint" && as == "targetPoint")
                targetPoint = child;
            else if (LocalName(child) == "Array" && as == "points")
                for (const pugi::xml_node point : child.children("mxPoint"))
                    waypoints.push_back(at(point));
        }
        std::vector<Point> points;
        if (edge.Source >= 0)
            points.push_back(Centre(shapes[edge.Source]));
        else if (sourcePoint)
            points.push_back(at(sourcePoint));
        points.insert(points.end(), waypoints.begin(), waypoints.end());
        if (edge.Target >= 0)
            points.push_back(Centre(shapes[edge.Target]));
        else if (targetPoint)
            points.push_back(at(targetPoint));
        if (points.empty())
            points.push_back(FilePoint(dx, dy));
        return points;
    }

    std::vector<DrawioCell> Cells;
    // The ids some cell refers to, in the document.
    std::vector<std::string_view> Referenced;
    FlatIndex<std::string_view> ReferencedIds;
    FlatIndex<std::string_view> CellIds;
    std::vector<VertexInfo> Vertices;
    FlatIndex<std::string_view> VertexIds;
    std::vector<int> Ordered;
    std::vector<std::string_view> Layers;
};

}  // namespace

// On a failed load the error is set and no page is read.
ImportResult ReadDrawio(std::string_view bytes) {
    ImportResult result;
    result.Read.Format = FileFormat::Drawio;
    DrawioDocument document;
    if (!document.Load(bytes, result.Error))
        return result;
    // A new reader for each page, so ids are looked up within their own page. The document stays
    // alive through the loop because the models are handles into it.
    for (const auto& page : document.Pages)
        result.Read.Pages.push_back(PageReader(page.Model).Read(page.Name));
    return result;
}

}  // namespace veldock::import
