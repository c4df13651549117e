#include "import/WriteBack.h"

#include <cmath>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "import/internal/DrawioDocument.h"
#include "import/internal/Xml.h"
#include "script/Numbers.h"

namespace veldock::import {
namespace {

using namespace internal;

// Overwrites the attribute if it exists and appends it otherwise.
void SetNumber(pugi::xml_node& node, const char* name, double value) {
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        attribute = node.append_attribute(name);
    attribute.set_value(FormatNumber(value).c_str());
}

// Puts the entries of a model's <root> parents first, otherwise in the file's order; leaves
// them as they are when they already are.
void OrderParentsFirst(pugi::xml_node root, const std::vector<DrawioCell>& cells) {
    std::unordered_set<std::string_view> ids;
    for (const auto& cell : cells)
        ids.insert(cell.Id);
    std::unordered_set<std::string_view> placed;
    std::unordered_map<std::string_view, std::vector<const DrawioCell*>> waiting;
    std::vector<pugi::xml_node> order;
    for (const auto& cell : cells) {
        if (ids.count(cell.Parent) && !placed.count(cell.Parent) && cell.Parent != cell.Id) {
            waiting[cell.Parent].push_back(&cell);
            continue;
        }
        std::vector<const DrawioCell*> ready{&cell};
        while (!ready.empty()) {
            const DrawioCell* next = ready.back();
            ready.pop_back();
            order.push_back(next->Entry);
            placed.insert(next->Id);
            const auto found = waiting.find(next->Id);
            if (found == waiting.end())
                continue;
            ready.insert(ready.end(), found->second.rbegin(), found->second.rend());
            waiting.erase(found);
        }
    }
    std::vector<pugi::xml_node> current;
    for (const auto& cell : cells)
        current.push_back(cell.Entry);
    if (order == current)
        return;
    // Each entry moves with the line break and indentation before it.
    const pugi::xml_node last = root.last_child();
    const pugi::xml_node closing = last.type() == pugi::node_pcdata ? last : pugi::xml_node();
    for (const auto& entry : order) {
        const pugi::xml_node space = entry.previous_sibling();
        if (space.type() == pugi::node_pcdata)
            root.append_move(space);
        root.append_move(entry);
    }
    if (closing)
        root.append_move(closing);
}

// The shapes to give a new parent in the file, with that parent (a shape index, -1 for the
// page). A symbol whose father is its file parent is left as it was read, and so is every
// part, and a shape whose geometry is not finite. A group moves as a whole where all its
// symbol members have one new father, so that they stay its members.
std::vector<std::pair<int, int>> Moves(const Page& page, const std::vector<int>& fathers) {
    const int count = static_cast<int>(page.Shapes.size());
    std::vector<int> groupFather(count, -2);  // -2: no member seen, -3: members disagree
    std::vector<char> differs(count, 0);
    for (int s = 0; s < count; ++s) {
        const Shape& shape = page.Shapes[s];
        if (shape.Role != ShapeRole::Symbol)
            continue;
        differs[s] = fathers[s] != FileParentOf(page, s) && shape.FiniteGeometry;
        if (shape.Parent < 0 || page.Shapes[shape.Parent].Role != ShapeRole::Group)
            continue;
        int& group = groupFather[shape.Parent];
        const int wanted = differs[s] ? fathers[s] : -3;
        group = group == -2 || group == wanted ? wanted : -3;
    }
    std::vector<std::pair<int, int>> moves;
    for (int s = 0; s < count; ++s) {
        const Shape& shape = page.Shapes[s];
        if (shape.Role == ShapeRole::Group && groupFather[s] >= -1 && shape.FiniteGeometry)
            moves.emplace_back(s, groupFather[s]);
        const bool movedWithGroup = shape.Parent >= 0 && groupFather[shape.Parent] >= -1 &&
                                    page.Shapes[shape.Parent].FiniteGeometry;
        if (differs[s] && !movedWithGroup)
            moves.emplace_back(s, fathers[s]);
    }
    return moves;
}

pugi::xml_node OffsetPoint(const pugi::xml_node& geometry) {
    for (pugi::xml_node point : geometry.children("mxPoint"))
        if (std::string_view(point.attribute("as").value()) == "offset")
            return point;
    return {};
}

// The geometry of a cell put under a new parent: the same absolute place, relative to the
// parent's top-left corner; a relative="1" geometry stays a fraction of the parent's size
// where the new parent has one.
void PlaceGeometry(pugi::xml_node geometry, const Shape& shape, const Shape* parent) {
    const double originX = parent ? parent->OriginX : 0.0;
    const double originY = parent ? parent->OriginY : 0.0;
    const bool relative = std::string_view(geometry.attribute("relative").value()) == "1";
    const bool sized = parent && parent->Width > 0 && parent->Height > 0 &&
                       std::isfinite(parent->Width) && std::isfinite(parent->Height);
    pugi::xml_node offset = OffsetPoint(geometry);
    if (relative && sized) {
        const double offsetX = NumberAttribute(offset, "x");
        const double offsetY = NumberAttribute(offset, "y");
        SetNumber(geometry, "x", (shape.OriginX - offsetX - originX) / parent->Width);
        SetNumber(geometry, "y", (shape.OriginY - offsetY - originY) / parent->Height);
        return;
    }
    if (relative) {
        geometry.remove_attribute("relative");
        if (offset)
            geometry.remove_child(offset);
    }
    SetNumber(geometry, "x", shape.OriginX - originX);
    SetNumber(geometry, "y", shape.OriginY - originY);
}

bool WriteDrawio(std::string_view bytes, const Diagram& diagram,
                 const std::vector<std::vector<int>>& fathers, std::string& out,
                 std::string& error) {
    DrawioDocument document;
    if (!document.Load(bytes, error, XmlKeepOptions))
        return false;
    if (document.Pages.size() != diagram.Pages.size()) {
        error = "the file's pages are not the imported ones";
        return false;
    }
    for (std::size_t p = 0; p < document.Pages.size(); ++p) {
        DrawioPage& page = document.Pages[p];
        const Page& imported = diagram.Pages[p];
        const std::vector<DrawioCell> cells = CellsOf(page.Model);
        std::unordered_map<std::string, const DrawioCell*> byId;
        std::string firstLayer;
        for (const auto& cell : cells) {
            byId.emplace(cell.Id, &cell);
            if (firstLayer.empty() && !cell.Vertex && !cell.Edge && !cell.Parent.empty())
                firstLayer = cell.Id;
        }
        const auto moves = Moves(imported, fathers[p]);
        for (const auto& [s, father] : moves) {
            const Shape& shape = imported.Shapes[s];
            const auto found = byId.find(shape.Id);
            if (found == byId.end())
                continue;
            pugi::xml_node cell = found->second->Cell;
            const Shape* parent = father >= 0 ? &imported.Shapes[father] : nullptr;
            const std::string parentId = parent                 ? parent->Id
                                         : !shape.Layer.empty() ? shape.Layer
                                                                : firstLayer;
            if (!parentId.empty())
                cell.attribute("parent").set_value(parentId.c_str());
            pugi::xml_node geometry = ChildNamed(cell, "mxGeometry");
            if (!geometry) {
                geometry = cell.append_child("mxGeometry");
                geometry.append_attribute("as").set_value("geometry");
            }
            PlaceGeometry(geometry, shape, parent);
        }
        if (!moves.empty())
            OrderParentsFirst(ChildNamed(page.Model, "root"), CellsOf(page.Model));
        if (page.Compressed) {
            while (page.Diagram.first_child())
                page.Diagram.remove_child(page.Diagram.first_child());
            page.Diagram.append_copy(page.Model);
        }
    }
    out = WithOutsideLineBreaks(bytes, document.Text());
    return true;
}

// GraphML nodes by id, over the whole document (closed folders' inner graphs included). A
// node whose id is missing or repeated, in the file or among the imported shapes, cannot be
// told from another: it is left out, and stays where it is, with what it holds.
std::unordered_map<std::string, pugi::xml_node> NodesById(const pugi::xml_node& top,
                                                          const Diagram& diagram) {
    std::unordered_map<std::string, pugi::xml_node> nodes;
    std::unordered_map<std::string, int> uses;
    std::vector<pugi::xml_node> pending{top};
    while (!pending.empty()) {
        const pugi::xml_node at = pending.back();
        pending.pop_back();
        for (const pugi::xml_node child : at.children()) {
            if (LocalName(child) == "node") {
                nodes.emplace(child.attribute("id").value(), child);
                ++uses[child.attribute("id").value()];
            }
            if (LocalName(child) == "node" || LocalName(child) == "graph")
                pending.push_back(child);
        }
    }
    for (const Page& page : diagram.Pages)
        for (const Shape& shape : page.Shapes)
            ++uses[shape.Id];
    for (const auto& [id, count] : uses)
        if (id.empty() || count != 2)
            nodes.erase(id);
    return nodes;
}

// The nested graph of a node, made when it has none.
pugi::xml_node InnerGraph(pugi::xml_node node, const std::string& id) {
    pugi::xml_node graph = node.child("graph");
    if (graph)
        return graph;
    graph = node.append_child("graph");
    graph.append_attribute("edgedefault").set_value("directed");
    graph.append_attribute("id").set_value((id + ":").c_str());
    return graph;
}

bool WriteGraphml(std::string_view bytes, const Diagram& diagram,
                  const std::vector<std::vector<int>>& fathers, std::string& out,
                  std::string& error) {
    pugi::xml_document document;
    const auto parsed = document.load_buffer(bytes.data(), bytes.size(), XmlKeepOptions);
    if (!parsed) {
        error = XmlError(parsed);
        return false;
    }
    std::vector<pugi::xml_node> graphs;
    for (const pugi::xml_node graph : document.document_element().children())
        if (LocalName(graph) == "graph")
            graphs.push_back(graph);
    std::size_t filePages = 0;
    for (const Page& page : diagram.Pages)
        filePages += page.FolderPage < 0;
    if (graphs.size() != filePages) {
        error = "the file's graphs are not the imported ones";
        return false;
    }
    const auto nodes = NodesById(document.document_element(), diagram);
    const auto nodeOf = [&](const Page& page, int s) {
        const auto found = nodes.find(page.Shapes[s].Id);
        return found == nodes.end() ? pugi::xml_node() : found->second;
    };
    // The graph a page's top-level shapes lie in; empty when it cannot be told.
    std::vector<pugi::xml_node> pageGraphs;
    std::size_t nextGraph = 0;
    for (const Page& page : diagram.Pages) {
        if (page.FolderPage < 0) {
            pageGraphs.push_back(graphs[nextGraph++]);
            continue;
        }
        const pugi::xml_node folder = nodeOf(diagram.Pages[page.FolderPage], page.FolderShape);
        pageGraphs.push_back(folder ? folder.child("graph") : pugi::xml_node());
    }
    // Every node that moves is taken out first, so that no move puts a node inside itself.
    pugi::xml_node holder = graphs.front().append_child("holder");
    std::vector<std::pair<pugi::xml_node, pugi::xml_node>> placed;  // node, its new graph
    for (std::size_t p = 0; p < diagram.Pages.size(); ++p) {
        const Page& page = diagram.Pages[p];
        for (int s = 0; s < static_cast<int>(page.Shapes.size()); ++s) {
            const int father = fathers[p][s];
            const pugi::xml_node node = nodeOf(page, s);
            if (father == FileParentOf(page, s) || !node)
                continue;
            const pugi::xml_node fatherNode = father >= 0 ? nodeOf(page, father) : pugi::xml_node();
            if (father >= 0 && !fatherNode)
                continue;  // a father that cannot be told apart: the shape stays
            if (father < 0 && !pageGraphs[p])
                continue;
            holder.append_move(node);
            placed.emplace_back(node, fatherNode);
            if (father < 0)
                placed.back().second = pageGraphs[p];
        }
    }
    for (auto& [node, target] : placed) {
        pugi::xml_node graph = LocalName(target) == "node"
                                   ? InnerGraph(target, target.attribute("id").value())
                                   : target;
        if (!graph.append_move(node)) {
            error = "the docking fathers are no tree";
            return false;
        }
    }
    holder.parent().remove_child(holder);
    std::ostringstream text;
    document.save(text, "", XmlWriteFormat);
    out = WithOutsideLineBreaks(bytes, text.str());
    return true;
}

}  // namespace

bool WriteBack(std::string_view bytes, const Diagram& diagram,
               const std::vector<std::vector<int>>& fathers, std::string& out, std::string& error) {
    if (fathers.size() != diagram.Pages.size()) {
        error = "one list of fathers per page is needed";
        return false;
    }
    for (std::size_t p = 0; p < fathers.size(); ++p)
        if (fathers[p].size() != diagram.Pages[p].Shapes.size()) {
            error = "one father per shape is needed";
            return false;
        }
    if (diagram.Format == FileFormat::Graphml)
        return WriteGraphml(bytes, diagram, fathers, out, error);
    return WriteDrawio(bytes, diagram, fathers, out, error);
}

}  // namespace veldock::import
