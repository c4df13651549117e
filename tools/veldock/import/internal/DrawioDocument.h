// A draw.io file loaded for reading and for writing back: the file's XML and the graph model
// of each page, compressed pages inflated into documents of their own. A .drawio.svg keeps
// the draw.io file in its root's `content` attribute; a bare <mxGraphModel> is one page.
#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "import/internal/Xml.h"

namespace veldock::import::internal {

struct DrawioPage {
    std::string Name;
    pugi::xml_node Diagram;  // the page's <diagram>; empty for a bare model
    pugi::xml_node Model;    // its <mxGraphModel>
    bool Compressed = false;
};

// One entry of a model's <root>: a plain <mxCell>, or an <object>/<UserObject> wrapping one.
struct DrawioCell {
    pugi::xml_node Entry;  // what sits in <root>: carries the id (and a wrapper's label)
    pugi::xml_node Cell;   // the <mxCell>: parent, style, vertex/edge, geometry
    // Views into the document, which outlives its cells.
    std::string_view Id;
    std::string_view Parent;
    std::string_view Style;
    std::string_view Source;  // an edge's ends
    std::string_view Target;
    std::string Label;
    bool Vertex = false;
    bool Edge = false;
    bool Collapsed = false;
};

class DrawioDocument {
public:
    // False with the reason when the bytes are no draw.io file. `options`: XmlParseOptions to
    // read, XmlKeepOptions to write the file back.
    bool Load(std::string_view bytes, std::string& error, unsigned options = XmlParseOptions);

    // The file as it now is: the draw.io file, or for a .drawio.svg the picture with the
    // diagram in its content attribute.
    std::string Text();

    std::vector<DrawioPage> Pages;
    // The element to write back: the <mxfile>, or the bare <mxGraphModel>.
    pugi::xml_node Top;

private:
    pugi::xml_document File;
    pugi::xml_document Content;  // a .drawio.svg's embedded file
    std::vector<std::unique_ptr<pugi::xml_document>> Inflated;
};

// The cells of a page's model, in the file's order.
std::vector<DrawioCell> CellsOf(const pugi::xml_node& model);

}  // namespace veldock::import::internal
