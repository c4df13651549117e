// GraphML pages: each top-level <graph> a page, each <node> a shape, a node's nested <graph>
// its children, each <edge> (wherever it is written) an edge. Geometry comes from the yEd
// node graphics and is absolute. A yEd group node has two realizers, open and closed; a
// closed (collapsed) group takes its box from the open one.
#include <cstdlib>
#include <unordered_map>

#include "import/Diagram.h"
#include "import/internal/Geometry.h"
#include "import/internal/Xml.h"

namespace veldock::import {
namespace {

using namespace internal;

bool IsClosed(const pugi::xml_node& realizer) {
    return std::string_view(ChildNamed(realizer, "State").attribute("closed").value()) == "true";
}

// The node graphics element that holds the geometry and label; `collapsed` tells whether the
// group is shown closed.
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
            if (collapsed)
                for (const auto& option : options)
                    if (!IsClosed(option))
                        return option;
            return shown;
        }
        if (ChildNamed(element, "Geometry"))
            return element;
    }
    return {};
}

pugi::xml_node EdgePath(const pugi::xml_node& edge) {
    for (const pugi::xml_node data : edge.children())
        if (LocalName(data) == "data")
            for (const pugi::xml_node element : data.children())
                if (const pugi::xml_node path = ChildNamed(element, "Path"))
                    return path;
    return {};
}

Point Centre(const Shape& shape) {
    return {shape.Bounds.Min1 / 2 + shape.Bounds.Max1 / 2,
            shape.Bounds.Min2 / 2 + shape.Bounds.Max2 / 2};
}

Page ReadPage(const pugi::xml_node& graph, std::size_t number) {
    Page page;
    page.Name = graph.attribute("id").value();
    if (page.Name.empty())
        page.Name = "graph-" + std::to_string(number);
    std::unordered_map<std::string, int> index;
    std::vector<pugi::xml_node> edges;
    // Depth first with a stack of its own: nesting may be deeper than the call stack allows.
    std::vector<std::pair<pugi::xml_node, int>> pending;
    const auto push = [&](const pugi::xml_node& container, int parent) {
        std::vector<std::pair<pugi::xml_node, int>> found;
        for (const pugi::xml_node child : container.children()) {
            if (LocalName(child) == "node")
                found.emplace_back(child, parent);
            else if (LocalName(child) == "edge")
                edges.push_back(child);
        }
        pending.insert(pending.end(), found.rbegin(), found.rend());
    };
    push(graph, -1);
    while (!pending.empty()) {
        const auto [node, parent] = pending.back();
        pending.pop_back();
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
        const int self = static_cast<int>(page.Shapes.size());
        index.emplace(shape.Id, self);
        page.Shapes.push_back(std::move(shape));
        if (nested)
            push(nested, self);
    }
    for (const pugi::xml_node element : edges) {
        Edge edge;
        edge.Id = element.attribute("id").value();
        const auto end = [&](const char* attribute) {
            const auto found = index.find(element.attribute(attribute).value());
            return found == index.end() ? -1 : found->second;
        };
        edge.Source = end("source");
        edge.Target = end("target");
        const pugi::xml_node path = EdgePath(element);
        if (edge.Source >= 0) {
            const Point centre = Centre(page.Shapes[edge.Source]);
            edge.Points.push_back(
                {centre.X + NumberAttribute(path, "sx"), centre.Y - NumberAttribute(path, "sy")});
        }
        for (const pugi::xml_node point : path.children())
            if (LocalName(point) == "Point")
                edge.Points.push_back(
                    FilePoint(NumberAttribute(point, "x"), NumberAttribute(point, "y")));
        if (edge.Target >= 0) {
            const Point centre = Centre(page.Shapes[edge.Target]);
            edge.Points.push_back(
                {centre.X + NumberAttribute(path, "tx"), centre.Y - NumberAttribute(path, "ty")});
        }
        if (edge.Points.empty())
            edge.Points.push_back({0.0, 0.0});
        page.Edges.push_back(std::move(edge));
    }
    return page;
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
    for (const pugi::xml_node graph : top.children())
        if (LocalName(graph) == "graph")
            result.Read.Pages.push_back(ReadPage(graph, result.Read.Pages.size() + 1));
    if (result.Read.Pages.empty())
        result.Error = "a GraphML file without a <graph>";
    return result;
}

}  // namespace veldock::import
