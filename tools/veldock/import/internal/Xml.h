// Helpers the readers and the write-back share: element names without their namespace
// prefix, draw.io style strings, and shape text made plain.
#pragma once

#include <map>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace veldock::import::internal {

// How every diagram file is parsed, for reading and for writing back alike: declarations and
// comments are kept so that a file written back keeps them.
constexpr unsigned XmlParseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_comments;

// "y:Geometry" gives "Geometry".
std::string_view LocalName(const pugi::xml_node& node);
// The first child element with that local name; empty when there is none.
pugi::xml_node ChildNamed(const pugi::xml_node& node, std::string_view local);

// A draw.io style "ellipse;shape=startState;rotation=30": keys with their values, and bare
// words with an empty value.
std::map<std::string, std::string, std::less<>> ParseStyle(std::string_view style);

// Shape text on one line: markup tags dropped (a line break becomes a space), HTML
// entities decoded, control characters and runs of white space made one space, trimmed.
std::string PlainLabel(std::string_view text);

// A number attribute; `fallback` when absent or not a finite number.
double NumberAttribute(const pugi::xml_node& node, const char* name, double fallback = 0.0);

// A parse error as a message: the reason and the byte offset.
std::string XmlError(const pugi::xml_parse_result& result);

}  // namespace veldock::import::internal
