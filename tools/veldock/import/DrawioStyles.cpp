/*
 * Splits a draw.io style string into keys and values, and decides from them, the parent's style
 * and the geometry what kind of shape a vertex is and which role it plays. KindOf and RoleOf are
 * independent chains of tests in which the first match wins, so the order of the tests is part of
 * the result. Style values are views into the text given to the constructor, which must outlive
 * the Style.
 */
#include "import/internal/DrawioStyles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "import/internal/InitialDot.h"

namespace veldock::import::internal {
namespace {

std::string_view Value(const Style& style, std::string_view key) {
    const std::string_view* found = style.Find(key);
    return found ? *found : std::string_view();
}

bool Has(const Style& style, std::string_view key) {
    return style.Find(key) != nullptr;
}

// A shape is named either by a bare word, as in "swimlane;html=1", or by "shape=swimlane"; both
// count.
bool IsShape(const Style& style, std::string_view shape) {
    return Has(style, shape) || Value(style, "shape") == shape;
}

bool IsContainer(const Style& style) {
    for (const char* shape : {"swimlane", "table", "umlFrame"})
        if (IsShape(style, shape))
            return true;
    return Value(style, "container") == "1";
}

bool IsText(const Style& style) {
    return Has(style, "text");
}

// No fill and no stroke: a text cell has neither unless its style gives them.
bool IsInvisible(const Style& style) {
    // For a text cell the empty string stands for a missing colour and counts as none; for other
    // cells a missing colour counts as drawn. So "text" alone is invisible, "rounded=1" is not,
    // and "text;strokeColor=red" is not.
    const std::string_view none = IsText(style) ? "" : "none";
    const std::string_view fill = Value(style, "fillColor");
    const std::string_view stroke = Value(style, "strokeColor");
    return (fill == "none" || fill == none) && (stroke == "none" || stroke == none);
}

bool LaysOutChildren(const Style* style) {
    if (!style)
        return false;
    const std::string_view layout = Value(*style, "childLayout");
    return layout == "stackLayout" || layout == "tableLayout";
}

// A text cell across a horizontal swimlane's full width, below its header.
bool IsCompartment(const VertexLook& vertex) {
    // Needs a parent; RoleOf returns before this call when there is none.
    const Style& parent = *vertex.Parent;
    if (!IsShape(parent, "swimlane") || Value(parent, "horizontal") == "0" || !IsText(*vertex.Own))
        return false;
    const std::string_view startSize = Value(parent, "startSize");
    // Y is relative to the parent. With startSize=26 and a parent 160 wide, a text at x 0, y 26,
    // width 160 is a compartment; at y 25 it is not, being above 25.5.
    const double header =
        startSize.empty() ? 40.0 : std::strtod(std::string(startSize).c_str(), nullptr);
    constexpr double Slack = 0.5;
    return std::abs(vertex.X) <= Slack && std::abs(vertex.Width - vertex.ParentWidth) <= Slack &&
           vertex.Y >= header - Slack;
}

}  // namespace

Style::Style(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view entry = text.substr(start, end - start);
        start = end + 1;
        if (entry.empty())
            continue;
        const std::size_t equals = entry.find('=');
        const std::string_view key = entry.substr(0, equals);
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view() : entry.substr(equals + 1);
        const auto known = std::find_if(Entries.begin(), Entries.end(),
                                        [key](const auto& given) { return given.first == key; });
        // A repeated key takes the later value, so "html=1;html=0" gives 0, but a repeated bare
        // word leaves the earlier value alone.
        if (known == Entries.end())
            Entries.emplace_back(key, value);
        else if (equals != std::string_view::npos)
            known->second = value;
    }
}

const std::string_view* Style::Find(std::string_view key) const {
    for (const auto& [given, value] : Entries)
        if (given == key)
            return &value;
    return nullptr;
}

ShapeKind KindOf(const VertexLook& vertex) {
    const Style& style = *vertex.Own;
    if (Value(style, "shape") == "startState")
        return ShapeKind::Initial;
    if (Value(style, "shape") == "endState")
        return ShapeKind::Final;
    // noLabel=1 keeps the text of a shape from being drawn.
    const bool textShown = vertex.Labelled && Value(style, "noLabel") != "1";
    if (IsShape(style, "ellipse") &&
        LooksLikeInitialDot(Value(style, "fillColor"), vertex.Width, vertex.Height, textShown))
        return ShapeKind::Initial;
    // Children alone make a container, whatever the style says; an ellipse that is no initial dot
    // also gets here.
    if (IsContainer(style) || vertex.HasChildren)
        return ShapeKind::Container;
    return ShapeKind::Plain;
}

ShapeRole RoleOf(const VertexLook& vertex) {
    const Style& style = *vertex.Own;
    if (Has(style, "group"))
        return ShapeRole::Group;
    // Every test below may read the parent's style. A group is recognised before this, so it needs
    // no parent.
    if (!vertex.Parent)
        return ShapeRole::Symbol;
    if (Value(style, "part") == "1" || Value(style, "movable") == "0")
        return ShapeRole::Part;
    if (LaysOutChildren(vertex.Parent) || Value(*vertex.Parent, "shape") == "tableRow")
        return ShapeRole::Part;
    if (IsCompartment(vertex))
        return ShapeRole::Part;
    // A child or a label is enough to keep an undrawn cell a symbol.
    if (!vertex.HasChildren && !vertex.Labelled && IsInvisible(style))
        return ShapeRole::Part;
    return ShapeRole::Symbol;
}

}  // namespace veldock::import::internal
