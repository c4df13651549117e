#include "import/WriteBack.h"

#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "import/internal/DrawioDocument.h"
#include "import/internal/Xml.h"
#include "script/Numbers.h"

namespace veldock::import {
namespace {

using namespace internal;

void SetNumber(pugi::xml_node& node, const char* name, double value) {
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        attribute = node.append_attribute(name);
    attribute.set_value(FormatNumber(value).c_str());
}

// Puts the entries of a model's <root> parents first, otherwise in the file's order.
void OrderParentsFirst(pugi::xml_node root, const std::vector<DrawioCell>& cells) {
    std::unordered_set<std::string> ids;
    for (const auto& cell : cells)
        ids.insert(cell.Id);
    std::unordered_set<std::string> placed;
    std::unordered_map<std::string, std::vector<const DrawioCell*>> waiting;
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
    for (const auto& entry : order)
        root.append_move(entry);
}

bool WriteDrawio(std::string_view bytes, const Diagram& diagram,
                 const std::vector<std::vector<int>>& fathers, std::string& out,
                 std::string& error) {
    DrawioDocument document;
    if (!document.Load(bytes, error))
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
        for (std::size_t s = 0; s < imported.Shapes.size(); ++s) {
            const Shape& shape = imported.Shapes[s];
            const auto found = byId.find(shape.Id);
            if (found == byId.end())
                continue;
            pugi::xml_node cell = found->second->Cell;
            const int father = fathers[p][s];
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
            geometry.remove_attribute("relative");
            SetNumber(geometry, "x", shape.OriginX - (parent ? parent->OriginX : 0.0));
            SetNumber(geometry, "y", shape.OriginY - (parent ? parent->OriginY : 0.0));
        }
        OrderParentsFirst(ChildNamed(page.Model, "root"), cells);
        if (page.Compressed) {
            while (page.Diagram.first_child())
                page.Diagram.remove_child(page.Diagram.first_child());
            page.Diagram.append_copy(page.Model);
        }
    }
    std::ostringstream text;
    document.Top.print(text, "  ");
    out = text.str();
    return true;
}

bool WriteGraphml(std::string_view bytes, const Diagram& diagram,
                  const std::vector<std::vector<int>>& fathers, std::string& out,
                  std::string& error) {
    pugi::xml_document document;
    const auto parsed = document.load_buffer(bytes.data(), bytes.size(), XmlParseOptions);
    if (!parsed) {
        error = XmlError(parsed);
        return false;
    }
    std::vector<pugi::xml_node> graphs;
    for (const pugi::xml_node graph : document.document_element().children())
        if (LocalName(graph) == "graph")
            graphs.push_back(graph);
    if (graphs.size() != diagram.Pages.size()) {
        error = "the file's graphs are not the imported ones";
        return false;
    }
    for (std::size_t p = 0; p < graphs.size(); ++p) {
        const Page& imported = diagram.Pages[p];
        // A node is found by its id; a node whose id is missing or repeated, in the file or
        // among the imported shapes, cannot be told from another and stays where it is, with
        // what it holds.
        std::unordered_map<std::string, pugi::xml_node> nodes;
        std::unordered_map<std::string, int> uses;
        std::vector<pugi::xml_node> pending{graphs[p]};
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
        for (const Shape& shape : imported.Shapes)
            ++uses[shape.Id];
        // Every node that moves is taken out first, so that no move puts a node inside itself.
        pugi::xml_node holder = graphs[p].append_child("holder");
        std::vector<pugi::xml_node> shapeNodes(imported.Shapes.size());
        auto nodeOf = [&](std::size_t s) {
            const std::string& id = imported.Shapes[s].Id;
            const auto found = nodes.find(id);
            return id.empty() || found == nodes.end() || uses[id] != 2 ? pugi::xml_node()
                                                                       : found->second;
        };
        for (std::size_t s = 0; s < imported.Shapes.size(); ++s) {
            const int father = fathers[p][s];
            // A shape whose father cannot be told apart stays where it is, too.
            if (father >= 0 && !nodeOf(static_cast<std::size_t>(father)))
                continue;
            shapeNodes[s] = nodeOf(s);
            if (shapeNodes[s])
                holder.append_move(shapeNodes[s]);
        }
        for (std::size_t s = 0; s < imported.Shapes.size(); ++s) {
            if (!shapeNodes[s])
                continue;
            const int father = fathers[p][s];
            pugi::xml_node target = graphs[p];
            if (father >= 0) {
                pugi::xml_node fatherNode = nodeOf(static_cast<std::size_t>(father));
                target = fatherNode.child("graph");
                if (!target) {
                    target = fatherNode.append_child("graph");
                    target.append_attribute("edgedefault").set_value("directed");
                    target.append_attribute("id").set_value(
                        (imported.Shapes[father].Id + ":").c_str());
                }
            }
            if (!target.append_move(shapeNodes[s])) {
                error = "the docking fathers of page " + std::to_string(p + 1) + " are no tree";
                return false;
            }
        }
        graphs[p].remove_child(holder);
    }
    std::ostringstream text;
    document.save(text, "  ");
    out = text.str();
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
