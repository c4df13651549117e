// The initial pseudo-state as state-machine drawings show it without a dedicated shape: a
// small ellipse, about as wide as high, filled dark, without visible text. Both readers ask
// it for their ellipses.
#pragma once

#include <string_view>

namespace veldock::import::internal {

// `fill` is the fill colour as the file writes it (#RGB, #RRGGBB or a name).
bool LooksLikeInitialDot(std::string_view fill, double width, double height, bool labelled);

}  // namespace veldock::import::internal
