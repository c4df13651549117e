// The box of a shape in the scenario's axes, from its file geometry.
#pragma once

#include "import/Diagram.h"

namespace veldock::import::internal {

// x, y: the top-left corner in file coordinates (y down); a rotation in degrees turns the
// shape about its centre, and the box is then the box of the turned rectangle.
Box ShapeBox(double x, double y, double width, double height, double rotation);

// A file point in the scenario's axes.
Point FilePoint(double x, double y);

}  // namespace veldock::import::internal
