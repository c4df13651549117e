/*
 * Climbs a shape's Parent links past parts and groups until a symbol, or the page (-1), stops it.
 */
#include "import/Diagram.h"

namespace veldock::import {

int FileParentOf(const Page& page, int shape) {
    int at = page.Shapes[shape].Parent;
    while (at >= 0 && page.Shapes[at].Role != ShapeRole::Symbol)
        at = page.Shapes[at].Parent;
    return at;
}

int GroupOf(const Page& page, int shape) {
    for (int at = page.Shapes[shape].Parent; at >= 0 && page.Shapes[at].Role != ShapeRole::Symbol;
         at = page.Shapes[at].Parent)
        if (page.Shapes[at].Role == ShapeRole::Group)
            return at;
    // A group that lies outside the nearest enclosing symbol is not reported.
    return -1;
}

}  // namespace veldock::import
