#include "script/ShortestDecimal.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "script/Numbers.h"

namespace veldock {
namespace {

struct Digits {
    std::string Significant;  // without sign, point or trailing zeros
    int Exponent = 0;         // of the first digit
};

// Whole numbers below this are exact doubles far enough apart (an ulp of at most 1/8) that
// at a given scale of ten only one of them reads back to a value.
constexpr double LargestScaled = 1e15;
constexpr int MostPlaces = 8;

// A value of few decimal places (a coordinate such as 84.15) found without printing, which
// costs a large diagram's writing most of its time: the first scale of ten at which a whole
// number reads back to the value gives its shortest digits, since a shorter spelling would
// have read back at a smaller scale, and a whole number below LargestScaled is the only one.
std::optional<Digits> FewPlacesDigits(double magnitude) {
    double scale = 1;
    for (int places = 0; places <= MostPlaces; ++places, scale *= 10) {
        const double scaled = std::round(magnitude * scale);
        if (!(scaled < LargestScaled))
            return std::nullopt;
        if (scaled / scale != magnitude)
            continue;
        Digits digits{std::to_string(static_cast<std::uint64_t>(scaled)), 0};
        digits.Exponent = static_cast<int>(digits.Significant.size()) - 1 - places;
        while (digits.Significant.size() > 1 && digits.Significant.back() == '0')
            digits.Significant.pop_back();
        return digits;
    }
    return std::nullopt;
}

// The fewest significant digits that read back to value. Two spellings of a normal double with
// at most 15 digits are too far apart to read back to the same double, so when 15 correctly
// rounded digits read back, those without their trailing zeros are the shortest; otherwise
// 16, else 17 digits (the correctly rounded ones, the closest to the value, as to_chars
// picks). A subnormal double has fewer digits of its own: each precision is tried in turn.
Digits ShortestDigits(double magnitude) {
    if (std::optional<Digits> digits = FewPlacesDigits(magnitude))
        return *digits;
    char buffer[40];
    const int first = magnitude < std::numeric_limits<double>::min() ? 0 : 14;
    for (int precision = first; precision < 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision, magnitude);
        if (ParseNumber(buffer) == magnitude)
            break;
    }
    const std::string text = buffer;
    const std::size_t e = text.find('e');
    Digits digits;
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.')
            digits.Significant += text[i];
    }
    while (digits.Significant.size() > 1 && digits.Significant.back() == '0')
        digits.Significant.pop_back();
    digits.Exponent = std::atoi(text.c_str() + e + 1);
    return digits;
}

std::string Scientific(const Digits& digits) {
    std::string out(1, digits.Significant[0]);
    if (digits.Significant.size() > 1)
        out += "." + digits.Significant.substr(1);
    const int exponent = digits.Exponent < 0 ? -digits.Exponent : digits.Exponent;
    out += digits.Exponent < 0 ? "e-" : "e+";
    if (exponent < 10)
        out += '0';
    return out + std::to_string(exponent);
}

// Without a fraction the value is an integer (every double of that size is), and to_chars
// writes its exact digits: as short as the shortest digits padded with zeros, and closer.
std::string Fixed(double magnitude, const Digits& digits) {
    const std::string& d = digits.Significant;
    const int count = static_cast<int>(d.size());
    if (digits.Exponent < 0)
        return "0." + std::string(static_cast<std::size_t>(-digits.Exponent - 1), '0') + d;
    const int whole = digits.Exponent + 1;
    if (count <= whole && magnitude < LargestScaled)
        return std::to_string(static_cast<std::uint64_t>(magnitude));
    if (count <= whole) {
        char buffer[320];
        std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
        return buffer;
    }
    return d.substr(0, static_cast<std::size_t>(whole)) + "." +
           d.substr(static_cast<std::size_t>(whole));
}

}  // namespace

std::string ShortestDecimal(double value) {
    const double magnitude = value < 0 ? -value : value;
    const Digits digits = ShortestDigits(magnitude);
    const std::string fixed = Fixed(magnitude, digits);
    const std::string scientific = Scientific(digits);
    const std::string& shorter = fixed.size() <= scientific.size() ? fixed : scientific;
    return value < 0 ? "-" + shorter : shorter;
}

}  // namespace veldock
