/*
 * Turns file positions into the importer's coordinates, where the second axis is the file's y with
 * its sign reversed.
 */
#include "import/internal/Geometry.h"

#include <cmath>
#include <numbers>

namespace veldock::import::internal {

Box ShapeBox(double x, double y, double width, double height, double rotation) {
    const double centreX = x + width / 2;
    const double centreY = y + height / 2;
    double halfWidth = width / 2;
    double halfHeight = height / 2;
    const double turned = std::fmod(rotation, 180.0);
    if (turned != 0.0) {
        const double angle = rotation * std::numbers::pi / 180.0;
        const double c = std::abs(std::cos(angle));
        const double s = std::abs(std::sin(angle));
        // A 40 by 20 shape turned by 90 degrees gets half sizes 10 and 20. Multiples of 180 skip
        // this step and keep the exact sizes.
        halfWidth = (width * c + height * s) / 2;
        halfHeight = (width * s + height * c) / 2;
    }
    // Negation swaps the edges, so centreY + halfHeight gives the smaller value and must come
    // first.
    return {centreX - halfWidth, centreX + halfWidth, -(centreY + halfHeight),
            -(centreY - halfHeight)};
}

Point FilePoint(double x, double y) {
    return {x, -y};
}

}  // namespace veldock::import::internal
