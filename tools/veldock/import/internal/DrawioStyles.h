// How a draw.io vertex's style (and its parent's) says what the shape is: its kind (container,
// initial or final state) and its role (a symbol, a part of its parent's shape, a group).
// DrawioReader asks it for every vertex.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "import/Diagram.h"

namespace veldock::import::internal {

// A draw.io style "ellipse;shape=startState;rotation=30": keys with their values, and bare
// words with an empty value, as views into the style's text, which must outlive it. A later
// `key=value` replaces an earlier entry of the key; a later bare word does not.
class Style {
public:
    Style() = default;
    explicit Style(std::string_view text);
    // The key's value, empty for a bare word; null when the style does not give the key.
    const std::string_view* Find(std::string_view key) const;

private:
    // Few entries a style: a list searched in turn costs less than a map of them.
    std::vector<std::pair<std::string_view, std::string_view>> Entries;
};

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
