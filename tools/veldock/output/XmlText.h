// Text as it is written inside XML markup, for the SVG writer and for finding a cell's line
// in a diagram file.
#pragma once

#include <string>
#include <string_view>

namespace veldock {

// <, >, & and " as entities; control characters (below 0x20) dropped.
std::string XmlEscaped(std::string_view text);

}  // namespace veldock
