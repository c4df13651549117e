/*
 * Compares a diagram before and after the docking is written back and describes the first fault
 * found, or returns an empty string. Each side is read into one map per page, from id to parent
 * and element. A cell whose parent is unchanged must print identically; a cell with a new parent
 * is walked attribute by attribute, with only its position and parent free to differ. The search
 * runs from the original's ids, so an id found only in the written file is not reported.
 */
#include "import/FileCells.h"

#include <sstream>
#include <unordered_map>
#include <vector>

#include "import/Diagram.h"
#include "import/internal/DrawioDocument.h"
#include "import/internal/Xml.h"

namespace veldock::import {
namespace {

using namespace internal;

struct FileCell {
    std::string Parent;
    pugi::xml_node Element;  // the entry in <root>, or the GraphML node or edge
};

using Cells = std::unordered_map<std::string, FileCell>;

bool ReadDrawioCells(std::string_view bytes, DrawioDocument& document, std::vector<Cells>& pages,
                     std::string& error) {
    if (!document.Load(bytes, error, XmlKeepOptions))
        return false;
    for (const auto& page : document.Pages) {
        Cells& cells = pages.emplace_back();
        // CellsOf also returns the root and the layers, so these are compared too. For a repeated
        // id, emplace keeps the first cell, as the diagram reader does.
        for (const auto& cell : CellsOf(page.Model))
            cells.emplace(cell.Id, FileCell{std::string(cell.Parent), cell.Entry});
    }
    return true;
}

// GraphML: one page for the whole file, ids being unique across it; a node's parent is the
// node whose graph holds it.
bool ReadGraphmlCells(std::string_view bytes, pugi::xml_document& document,
                      std::vector<Cells>& pages, std::string& error) {
    const auto parsed = document.load_buffer(bytes.data(), bytes.size(), XmlKeepOptions);
    if (!parsed) {
        error = XmlError(parsed);
        return false;
    }
    Cells& cells = pages.emplace_back();
    std::vector<std::pair<pugi::xml_node, std::string>> pending{{document.document_element(), ""}};
    while (!pending.empty()) {
        // Copied, not referenced: pop_back destroys the entry and the pushes below may reallocate
        // the vector.
        const auto [at, parent] = pending.back();
        pending.pop_back();
        for (const pugi::xml_node child : at.children()) {
            const std::string_view name = LocalName(child);
            // A graph passes its parent on, and a node becomes the parent of what it holds. If n1
            // holds a graph with node n2, the stack carries n1 through the graph and n2 gets
            // parent n1; nodes and edges of the outermost graph get an empty parent.
            if (name == "node" || name == "edge")
                cells.emplace(child.attribute("id").value(), FileCell{parent, child});
            if (name == "node")
                pending.emplace_back(child, child.attribute("id").value());
            else if (name == "graph")
                pending.emplace_back(child, parent);
        }
    }
    return true;
}

// The element as text, nested graphs left out (they hold other nodes, judged on their own).
std::string Text(const pugi::xml_node& element) {
    // Nodes are handles into a shared tree, so graphs are removed from a copy; otherwise the
    // nested nodes would vanish from the document still being compared.
    pugi::xml_document copy;
    pugi::xml_node node = copy.append_copy(element);
    while (pugi::xml_node graph = ChildNamed(node, "graph"))
        node.remove_child(graph);
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

// Attributes of the element and its descendants, by path, that a move may change.
bool MayChange(std::string_view element, std::string_view attribute) {
    if (attribute == "parent")
        return true;
    return element == "mxGeometry" &&
           (attribute == "x" || attribute == "y" || attribute == "relative");
}

// Every attribute of `original` (and of its elements within, in order) is in `written` with
// the same value, but those a move may change; a moved cell may lose a geometry's offset
// point only where its relative geometry became absolute.
std::string MovedFault(const pugi::xml_node& original, const pugi::xml_node& written) {
    // Even an attribute that may change must still be present. On an mxGeometry, x going from 10
    // to 40 passes, width going from 80 to 90 is a fault, and a missing x is a fault. Attributes
    // that only the written element has are not looked at.
    for (const pugi::xml_attribute attribute : original.attributes()) {
        const pugi::xml_attribute kept = written.attribute(attribute.name());
        if (!kept)
            return "lost its attribute " + std::string(attribute.name());
        if (!MayChange(LocalName(original), attribute.name()) &&
            std::string_view(kept.value()) != attribute.value())
            return "changed its attribute " + std::string(attribute.name());
    }
    // Both child lists are walked in step, skipping text, comments and graphs, so elements must
    // keep their order.
    pugi::xml_node next = written.first_child();
    for (const pugi::xml_node child : original.children()) {
        if (child.type() != pugi::node_element || LocalName(child) == "graph")
            continue;
        while (next && (next.type() != pugi::node_element || LocalName(next) == "graph"))
            next = next.next_sibling();
        const bool offset = LocalName(child) == "mxPoint" &&
                            std::string_view(child.attribute("as").value()) == "offset";
        if (!next || LocalName(next) != LocalName(child)) {
            // The written side does not advance here: if an offset point is followed by an Array
            // and only the Array was kept, the Array is matched on the next turn.
            if (offset)
                continue;
            return "lost its <" + std::string(child.name()) + ">";
        }
        if (std::string fault = MovedFault(child, next); !fault.empty())
            return fault;
        next = next.next_sibling();
    }
    return {};
}

}  // namespace

std::string WriteBackFault(std::string_view original, std::string_view written,
                           std::string_view path) {
    // The original alone decides the format, and the written bytes are then read as that same
    // format.
    const bool graphml = ReadDiagram(original, path).Read.Format == FileFormat::Graphml;
    // The maps hold handles into these documents, so they must live until the comparison ends.
    DrawioDocument drawioBefore, drawioAfter;
    pugi::xml_document graphmlBefore, graphmlAfter;
    std::vector<Cells> before, after;
    std::string error;
    const bool read = graphml ? ReadGraphmlCells(original, graphmlBefore, before, error) &&
                                    ReadGraphmlCells(written, graphmlAfter, after, error)
                              : ReadDrawioCells(original, drawioBefore, before, error) &&
                                    ReadDrawioCells(written, drawioAfter, after, error);
    if (!read)
        return "cannot read: " + error;
    if (before.size() != after.size())
        return "the pages differ";
    // Pages are paired by position. The maps are unordered, so which of several faults is reported
    // does not follow file order.
    for (std::size_t p = 0; p < before.size(); ++p)
        for (const auto& [id, cell] : before[p]) {
            const auto found = after[p].find(id);
            if (found == after[p].end())
                return "'" + id + "' is lost";
            if (cell.Parent == found->second.Parent) {
                if (Text(cell.Element) != Text(found->second.Element))
                    return "'" + id + "' kept its parent but was changed";
                continue;
            }
            if (std::string fault = MovedFault(cell.Element, found->second.Element); !fault.empty())
                return "'" + id + "' " + fault;
        }
    return {};
}

}  // namespace veldock::import
