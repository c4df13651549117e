// GraphML pages: each top-level <graph> a page, each <node> a shape, a node's nested <graph>
// its children, each <edge> (wherever it is written) an edge of the page that holds it.
// Geometry comes from the yEd node graphics and is absolute. A yEd group node has two
// realizers, open and closed; the active one is what is drawn. A closed folder's inner graph
// is not on the page: yEd keeps it in coordinates of its own, without the shift it applies
// when the folder opens, so it becomes a page of its own after the page holding the folder.
#include <cstdlib>
#include <unordered_map>

#include "import/Diagram.h"
#include "import/internal/Geometry.h"
#include "import/internal/InitialDot.h"
#include "import/internal/Xml.h"

namespace veldock::import {
namespace {

using namespace internal;

// A realizer without a State or a closed attribute yields an empty value here and so counts as
// open.
bool IsClosed(const pugi::xml_node& realizer) {
    return std::string_view(ChildNamed(realizer, "State").attribute("closed").value()) == "true";
}

// The node graphics element that holds the geometry and label: the active realizer of a
// group; `collapsed` tells whether that one is drawn closed.
pugi::xml_node Graphics(const pugi::xml_node& node, bool& collapsed) {
    collapsed = false;
    for (const pugi::xml_node data : node.children()) {
        if (LocalName(data) != "data")
            continue;
        const pugi::xml_node element = data.first_child();
        if (element.type() != pugi::node_element)
            continue;
        if (LocalName(element) == "ProxyAutoBoundsNode") {
            const pugi::xml_node realizers = ChildNamed(element, "Realizers");
            std::vector<pugi::xml_node> options;
            for (const pugi::xml_node realizer : realizers.children())
                if (realizer.type() == pugi::node_element)
                    options.push_back(realizer);
            if (options.empty())
                continue;
            const long active = std::strtol(realizers.attribute("active").value(), nullptr, 10);
            const pugi::xml_node shown =
                active >= 0 && static_cast<std::size_t>(active) < options.size() ? options[active]
                                                                                 : options[0];
            collapsed = IsClosed(shown);
            return shown;
        }
        if (ChildNamed(element, "Geometry"))
            return element;
    }
    return {};
}

bool IsInitialDot(const pugi::xml_node& graphics, const pugi::xml_node& geometry) {
    if (LocalName(graphics) != "ShapeNode" ||
        std::string_view(ChildNamed(graphics, "Shape").attribute("type").value()) != "ellipse")
        return false;
    const pugi::xml_node fill = ChildNamed(graphics, "Fill");
    if (std::string_view(fill.attribute("transparent").value()) == "true")
        return false;
    const pugi::xml_node label = ChildNamed(graphics, "NodeLabel");
    const bool labelled = std::string_view(label.attribute("visible").value()) != "false" &&
                          !PlainLabel(label.text().get()).empty();
    return LooksLikeInitialDot(fill.attribute("color").value(), NumberAttribute(geometry, "width"),
                               NumberAttribute(geometry, "height"), labelled);
}

// A closed folder's page is named after the folder's first line of text, or its id.
std::string FolderPageName(const pugi::xml_node& graphics, const std::string& id) {
    const std::string text = ChildNamed(graphics, "NodeLabel").text().get();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = PlainLabel(std::string_view(text).substr(start, end - start));
        if (!line.empty())
            return line;
        start = end + 1;
    }
    return id;
}

// Unlike Graphics, this looks at every child of each data element. The result is null when the
// edge has no path, and looping over the children of a null handle simply finds nothing.
pugi::xml_node EdgePath(const pugi::xml_node& edge) {
    for (const pugi::xml_node data : edge.children())
        if (LocalName(data) == "data")
            for (const pugi::xml_node element : data.children())
                if (const pugi::xml_node path = ChildNamed(element, "Path"))
                    return path;
    return {};
}

// Each bound is halved before adding so that the sum of two huge coordinates cannot overflow. The
// result has the reversed y of Bounds.
Point Centre(const Shape& shape) {
    return {shape.Bounds.Min1 / 2 + shape.Bounds.Max1 / 2,
            shape.Bounds.Min2 / 2 + shape.Bounds.Max2 / 2};
}

// A closed folder met while reading a page: its inner graph is read as a page of its own.
struct ClosedFolder {
    pugi::xml_node Graph;
    std::string Name;
    int Page = -1;
    int Shape = -1;
};

class PageReader {
public:
    PageReader(std::vector<ClosedFolder>& folders, int pageIndex)
        : Folders(folders), PageIndex(pageIndex) {}

    Page Read(const pugi::xml_node& graph, std::string name) {
        Result.Name = std::move(name);
        Push(graph, -1);
        while (!Pending.empty()) {
            const auto [node, parent] = Pending.back();
            Pending.pop_back();
            AddShape(node, parent);
        }
        for (const pugi::xml_node element : Edges)
            AddEdge(element);
        return std::move(Result);
    }

private:
    void Push(const pugi::xml_node& container, int parent) {
        std::vector<std::pair<pugi::xml_node, int>> found;
        for (const pugi::xml_node child : container.children()) {
            if (LocalName(child) == "node")
                found.emplace_back(child, parent);
            else if (LocalName(child) == "edge")
                Edges.push_back(child);
        }
        Pending.insert(Pending.end(), found.rbegin(), found.rend());
    }

    void AddShape(const pugi::xml_node& node, int parent) {
        bool collapsed = false;
        const pugi::xml_node graphics = Graphics(node, collapsed);
        const pugi::xml_node geometry = ChildNamed(graphics, "Geometry");
        Shape shape;
        shape.Id = node.attribute("id").value();
        shape.Parent = parent;
        shape.Collapsed = collapsed;
        shape.Label = PlainLabel(ChildNamed(graphics, "NodeLabel").text().get());
        shape.OriginX = NumberAttribute(geometry, "x");
        shape.OriginY = NumberAttribute(geometry, "y");
        shape.Bounds = ShapeBox(shape.OriginX, shape.OriginY, NumberAttribute(geometry, "width"),
                                NumberAttribute(geometry, "height"), 0.0);
        const pugi::xml_node nested = ChildNamed(node, "graph");
        const std::string_view folder = node.attribute("yfiles.foldertype").value();
        const std::string_view kind = graphics ? LocalName(graphics) : std::string_view();
        if (!folder.empty() || ChildNamed(nested, "node") || kind == "GroupNode" ||
            kind == "TableNode")
            shape.Kind = ShapeKind::Container;
        else if (IsInitialDot(graphics, geometry))
            shape.Kind = ShapeKind::Initial;
        const int self = static_cast<int>(Result.Shapes.size());
        Index.emplace(shape.Id, self);
        Result.Shapes.push_back(std::move(shape));
        if (!nested)
            return;
        if (collapsed && !folder.empty()) {
            Folders.push_back(
                {nested, FolderPageName(graphics, Result.Shapes[self].Id), PageIndex, self});
            return;
        }
        Push(nested, self);
    }

    void AddEdge(const pugi::xml_node& element) {
        Edge edge;
        edge.Id = element.attribute("id").value();
        const auto end = [&](const char* attribute) {
            const auto found = Index.find(element.attribute(attribute).value());
            return found == Index.end() ? -1 : found->second;
        };
        edge.Source = end("source");
        edge.Target = end("target");
        const pugi::xml_node path = EdgePath(element);
        if (edge.Source >= 0) {
            const Point centre = Centre(Result.Shapes[edge.Source]);
            edge.Points.push_back(
                {centre.X + NumberAttribute(path, "sx"), centre.Y - NumberAttribute(path, "sy")});
        }
        for (const pugi::xml_node point : path.children())
            if (LocalName(point) == "Point")
                edge.Points.push_back(
                    FilePoint(NumberAttribute(point, "x"), NumberAttribute(point, "y")));
        if (edge.Target >= 0) {
            const Point centre = Centre(Result.Shapes[edge.Target]);
            edge.Points.push_back(
                {centre.X + NumberAttribute(path, "tx"), centre.Y - NumberAttribute(path, "ty")});
        }
        if (edge.Points.empty())
            edge.Points.push_back({0.0, 0.0});
        Result.Edges.push_back(std::move(edge));
    }

    std::vector<ClosedFolder>& Folders;
    const int PageIndex;
    Page Result;
    std::unordered_map<std::string, int> Index;
    std::vector<pugi::xml_node> Edges;
    // Depth first with a stack of its own: nesting may be deeper than the call stack allows.
    std::vector<std::pair<pugi::xml_node, int>> Pending;
};

// The pages of one top-level graph: the graph's own, then each closed folder's, in the order
// met (a folder inside a closed folder comes after the page that holds it).
void ReadGraph(const pugi::xml_node& graph, std::size_t number, std::vector<Page>& pages) {
    std::string name = graph.attribute("id").value();
    if (name.empty())
        name = "graph-" + std::to_string(number);
    std::vector<ClosedFolder> folders;
    pages.push_back(PageReader(folders, static_cast<int>(pages.size())).Read(graph, name));
    for (std::size_t f = 0; f < folders.size(); ++f) {
        const ClosedFolder folder = folders[f];
        Page page =
            PageReader(folders, static_cast<int>(pages.size())).Read(folder.Graph, folder.Name);
        page.FolderPage = folder.Page;
        page.FolderShape = folder.Shape;
        pages.push_back(std::move(page));
    }
}

}  // namespace

ImportResult ReadGraphml(std::string_view bytes) {
    ImportResult result;
    result.Read.Format = FileFormat::Graphml;
    pugi::xml_document document;
    const auto parsed = document.load_buffer(bytes.data(), bytes.size(), XmlParseOptions);
    if (!parsed) {
        result.Error = XmlError(parsed);
        return result;
    }
    const pugi::xml_node top = document.document_element();
    if (LocalName(top) != "graphml") {
        result.Error = "not a GraphML file: the root element is <" + std::string(top.name()) + ">";
        return result;
    }
    std::size_t graphs = 0;
    for (const pugi::xml_node graph : top.children())
        if (LocalName(graph) == "graph")
            ReadGraph(graph, ++graphs, result.Read.Pages);
    if (result.Read.Pages.empty())
        result.Error = "a GraphML file without a <graph>";
    return result;
}

}  // namespace veldock::import
