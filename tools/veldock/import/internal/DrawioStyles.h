// How a draw.io vertex's style (and its parent's) says what the shape is: its kind (container,
// initial or final state) and its role (a symbol, a part of its parent's shape, a group).
// DrawioReader asks it for every vertex.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "import/Diagram.h"

namespace veldock::import::internal {

using Style = std::map<std::string, std::string, std::less<>>;

// A vertex as the rules see it: its style, its own size and offset in its parent, its text,
// whether it has children, and its parent vertex (null at the top of a page).
struct VertexLook {
    const Style* Own = nullptr;
    double X = 0, Y = 0, Width = 0, Height = 0;
    bool Labelled = false;
    bool HasChildren = false;
    const Style* Parent = nullptr;
    double ParentWidth = 0;
};

ShapeKind KindOf(const VertexLook& vertex);
ShapeRole RoleOf(const VertexLook& vertex);

}  // namespace veldock::import::internal
