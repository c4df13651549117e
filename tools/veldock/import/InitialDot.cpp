#include "import/internal/InitialDot.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace veldock::import::internal {
namespace {

// The largest side of a dot: the pseudo-states are drawn 10 to 40 units wide, states
// themselves rarely below 60.
constexpr double DotSize = 50.0;

// Black, or #RGB / #RRGGBB (alpha digits allowed) with a luminance below a third.
bool IsDark(std::string_view colour) {
    if (colour == "black")
        return true;
    if (colour.empty() || colour[0] != '#')
        return false;
    std::string digits(colour.substr(1));
    if (digits.size() == 8)
        digits.resize(6);
    if (digits.size() != 3 && digits.size() != 6)
        return false;
    char* stop = nullptr;
    const unsigned long value = std::strtoul(digits.c_str(), &stop, 16);
    if (*stop != '\0')
        return false;
    const bool shortForm = digits.size() == 3;
    const auto channel = [&](int index) {
        if (shortForm)
            return static_cast<double>((value >> (8 - 4 * index)) & 0xF) * 17.0;
        return static_cast<double>((value >> (16 - 8 * index)) & 0xFF);
    };
    return 0.299 * channel(0) + 0.587 * channel(1) + 0.114 * channel(2) < 255.0 / 3;
}

}  // namespace

bool LooksLikeInitialDot(std::string_view fill, double width, double height, bool labelled) {
    const double larger = std::max(width, height);
    const double smaller = std::min(width, height);
    return !labelled && IsDark(fill) && smaller > 0 && larger <= DotSize && smaller >= 0.8 * larger;
}

}  // namespace veldock::import::internal
