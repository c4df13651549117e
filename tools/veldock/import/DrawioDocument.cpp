/*
 * Turns the bytes of a draw.io document into pages that each have a graph model, flattens a model
 * into cells, and prints the document back as text. Load must succeed first: it fills the trees
 * (the file, a diagram embedded in an SVG, inflated pages) and stores the root that Text prints
 * for an SVG. Pages and cells hold handles into those trees, so they are usable only while the
 * document object lives.
 */
#include "import/internal/DrawioDocument.h"

#include <iterator>
#include <sstream>

#include "import/internal/Inflate.h"
#include "import/internal/Xml.h"

namespace veldock::import::internal {

bool DrawioDocument::Load(std::string_view bytes, std::string& error, unsigned options) {
    const auto parsed = File.load_buffer(bytes.data(), bytes.size(), options);
    if (!parsed) {
        error = XmlError(parsed);
        return false;
    }
    pugi::xml_node top = File.document_element();
    // The content attribute holds a whole XML document of its own. It is parsed into a second tree
    // and top moves to that tree's root, so the root checks below serve plain and embedded
    // diagrams alike.
    if (LocalName(top) == "svg") {
        const pugi::xml_attribute content = top.attribute("content");
        if (!content) {
            error = "an SVG file without an embedded draw.io diagram (no content attribute)";
            return false;
        }
        const auto embedded = Content.load_string(content.value(), options);
        if (!embedded) {
            error = "the embedded draw.io diagram is " + XmlError(embedded);
            return false;
        }
        top = Content.document_element();
    }
    Top = top;
    if (LocalName(top) == "mxGraphModel") {
        Pages.push_back({"Page-1", {}, top, false});
        return true;
    }
    if (LocalName(top) != "mxfile") {
        error = "not a draw.io file: the root element is <" + std::string(top.name()) + ">";
        return false;
    }
    for (const pugi::xml_node diagram : top.children("diagram")) {
        DrawioPage page;
        page.Name = diagram.attribute("name").value();
        // Stored pages are counted, named or not: an unnamed third page becomes Page-3.
        if (page.Name.empty())
            page.Name = "Page-" + std::to_string(Pages.size() + 1);
        page.Diagram = diagram;
        page.Model = ChildNamed(diagram, "mxGraphModel");
        if (!page.Model) {
            std::string reason;
            const auto xml = DecodeCompressedPage(diagram.text().get(), reason);
            if (!xml) {
                error = "page '" + page.Name + "': " + reason;
                return false;
            }
            // On the heap because page.Model points into this tree: when Inflated grows, only the
            // pointers move and the nodes stay where they are.
            auto document = std::make_unique<pugi::xml_document>();
            const auto inflated = document->load_buffer(xml->data(), xml->size(), options);
            if (!inflated) {
                error = "page '" + page.Name + "': its inflated content is " + XmlError(inflated);
                return false;
            }
            page.Model = document->document_element();
            // The model now lives outside the file's own tree. Text prints File or Top, so an edit
            // to this model shows there only once it is put back under page.Diagram.
            page.Compressed = true;
            if (LocalName(page.Model) != "mxGraphModel") {
                error = "page '" + page.Name + "' holds no <mxGraphModel>";
                return false;
            }
            Inflated.push_back(std::move(document));
        }
        Pages.push_back(std::move(page));
    }
    if (Pages.empty()) {
        error = "a draw.io file without pages";
        return false;
    }
    return true;
}

std::string DrawioDocument::Text() {
    std::ostringstream text;
    const pugi::xml_node top = File.document_element();
    if (LocalName(top) != "svg") {
        File.save(text, "", XmlWriteFormat);
        return text.str();
    }
    // The order matters: the embedded tree is printed first, then stored in the attribute, and
    // only then is the surrounding SVG saved. This changes File itself.
    Top.print(text, "", pugi::format_raw);
    top.attribute("content").set_value(text.str().c_str());
    std::ostringstream svg;
    File.save(svg, "", XmlWriteFormat);
    return svg.str();
}

namespace {

// The attribute reads "1".
bool IsOne(const pugi::xml_attribute& attribute) {
    // A missing attribute reads as an empty string and gives false; "10" fails on the second
    // character.
    const char* value = attribute.value();
    return value[0] == '1' && value[1] == '\0';
}

}  // namespace

std::vector<DrawioCell> CellsOf(const pugi::xml_node& model) {
    const pugi::xml_node root = ChildNamed(model, "root");
    // Counted first: a million cells grown one doubling at a time are copied twice over.
    const auto entries = root.children();
    std::vector<DrawioCell> cells;
    cells.reserve(static_cast<std::size_t>(std::distance(entries.begin(), entries.end())));
    for (const pugi::xml_node entry : entries) {
        if (entry.type() != pugi::node_element)
            continue;
        DrawioCell cell;
        cell.Entry = entry;
        // An entry other than mxCell is a wrapper around one. For an object with id 7 and label
        // Door, both come from the wrapper, while parent, style and edge ends come from the mxCell
        // inside; a wrapper without one is skipped.
        const bool wrapped = LocalName(entry) != "mxCell";
        cell.Cell = wrapped ? ChildNamed(entry, "mxCell") : entry;
        if (!cell.Cell)
            continue;
        const auto [id, parent, value, style, vertex, edge, source, target, collapsed] =
            AttributesNamed(cell.Cell, {"id", "parent", "value", "style", "vertex", "edge",
                                        "source", "target", "collapsed"});
        cell.Id = wrapped ? entry.attribute("id").value() : id.value();
        cell.Parent = parent.value();
        cell.Label = PlainLabel(wrapped ? entry.attribute("label").value() : value.value());
        cell.Style = style.value();
        cell.Source = source.value();
        cell.Target = target.value();
        cell.Vertex = IsOne(vertex);
        cell.Edge = IsOne(edge);
        cell.Collapsed = IsOne(collapsed);
        cells.push_back(std::move(cell));
    }
    return cells;
}

}  // namespace veldock::import::internal
