// Helpers the readers and the write-back share: element names without their namespace
// prefix, draw.io style strings, and shape text made plain.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace veldock::import::internal {

// How every diagram file is parsed, for reading and for writing back alike: declarations and
// comments are kept so that a file written back keeps them.
constexpr unsigned XmlParseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_comments;
// For writing a file back: its whitespace kept, so that what docking leaves alone is written
// as it was read (a yEd label's text is mixed with elements and keeps its spaces).
constexpr unsigned XmlKeepOptions = XmlParseOptions | pugi::parse_ws_pcdata;
// Written without indentation or a declaration of our own: the kept whitespace is the layout.
constexpr unsigned XmlWriteFormat = pugi::format_raw | pugi::format_no_declaration;

// "y:Geometry" gives "Geometry".
// `written` with the line breaks of `original` outside its root element, which the parser
// does not keep: after the XML declaration and at the end of the file.
std::string WithOutsideLineBreaks(std::string_view original, std::string written);

std::string_view LocalName(const pugi::xml_node& node);
// The first child element with that local name; empty when there is none.
pugi::xml_node ChildNamed(const pugi::xml_node& node, std::string_view local);

// The attributes of `node` with the given names, in their order, each empty when absent: one
// pass over the attributes instead of one per name (a cell's and a geometry's are read for
// every shape of a file). The first of repeated names is the one found, as node.attribute gives.
template <std::size_t N>
std::array<pugi::xml_attribute, N> AttributesNamed(const pugi::xml_node& node,
                                                   const char* const (&names)[N]) {
    std::array<pugi::xml_attribute, N> found{};
    for (const pugi::xml_attribute attribute : node.attributes()) {
        const char* name = attribute.name();
        for (std::size_t i = 0; i < N; ++i)
            if (!found[i] && name[0] == names[i][0] && std::strcmp(name, names[i]) == 0) {
                found[i] = attribute;
                break;
            }
    }
    return found;
}

// Shape text on one line: markup tags dropped (a line break becomes a space), HTML
// entities decoded, control characters and runs of white space made one space, trimmed.
std::string PlainLabel(std::string_view text);

// A number attribute; `fallback` when absent or not a finite number.
double NumberAttribute(const pugi::xml_node& node, const char* name, double fallback = 0.0);
// The same of an attribute found already.
double NumberOf(const pugi::xml_attribute& attribute, double fallback = 0.0);

// A parse error as a message: the reason and the byte offset.
std::string XmlError(const pugi::xml_parse_result& result);

}  // namespace veldock::import::internal
