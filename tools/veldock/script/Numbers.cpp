/*
 * Reads scenario numbers and spells doubles for output, without shared state. ParseNumber deals
 * with nan, the sign and inf itself, lets IsDecimal decide whether the rest is a number, then
 * takes the value from ExactDecimal or, when that gives null, from strtod. ParseInteger reads an
 * unsigned magnitude first and applies the sign last. FormatNumber wraps AppendNumber, which
 * handles nan, the infinities and zero before it converts other values.
 */
#include "script/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "script/ShortestDecimal.h"

namespace veldock {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The decimal grammar alone: from_chars also takes "infinity", hex floats and the like.
bool IsDecimal(std::string_view text) {
    std::size_t at = 0;
    std::size_t digits = 0;
    while (at < text.size() && IsDigit(text[at])) {
        ++at;
        ++digits;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && IsDigit(text[at])) {
            ++at;
            ++digits;
        }
    }
    // Digits on either side of the point are enough: "5." and ".5" pass, "." and the empty text do
    // not.
    if (digits == 0)
        return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        std::size_t exponentDigits = 0;
        while (at < text.size() && IsDigit(text[at])) {
            ++at;
            ++exponentDigits;
        }
        // An exponent mark needs digits after it, so "1e" and "1e+" are refused.
        if (exponentDigits == 0)
            return false;
    }
    return at == text.size();
}

// A decimal (of the grammar above) of at most 15 significant digits scaled by at most 10^22 is
// exact as a double times or over an exact power of ten, and one such operation rounds
// correctly: the value strtod gives, without its slow path (in WebAssembly its wide
// arithmetic is emulated). Null for any other decimal.
std::optional<double> ExactDecimal(std::string_view text) {
    constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // At most 15 digits keep this below 10^15, under 2^53, so the cast to double below is exact.
    std::uint64_t mantissa = 0;
    int digits = 0;
    int scale = 0;
    bool fraction = false;
    std::size_t at = 0;
    for (; at < text.size() && text[at] != 'e' && text[at] != 'E'; ++at) {
        if (text[at] == '.') {
            fraction = true;
            continue;
        }
        // Leading zeros do not count towards the 15 digits, but after the point they still shift
        // the scale: "0.05" ends with mantissa 5 and scale -2.
        if (mantissa == 0 && text[at] == '0') {
            scale -= fraction ? 1 : 0;
            continue;
        }
        // Trailing zeros do count, so a 1 followed by fifteen zeros goes to strtod.
        if (++digits > 15)
            return std::nullopt;
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(text[at] - '0');
        scale -= fraction ? 1 : 0;
    }
    if (at < text.size()) {
        int exponent = 0;
        const char* first = text.data() + at + 1;
        // from_chars takes a minus sign but not a plus.
        if (*first == '+')
            ++first;
        const auto [end, error] = std::from_chars(first, text.data() + text.size(), exponent);
        // An exponent too large for int fails here and is left to strtod.
        if (error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        if (exponent < -400 || exponent > 400)
            return std::nullopt;
        scale += exponent;
    }
    // Comes before the scale check because zero is zero at any scale, as in "0e30".
    if (mantissa == 0)
        return 0.0;
    if (scale < -22 || scale > 22)
        return std::nullopt;
    const double value = static_cast<double>(mantissa);
    // "12.5e3" has mantissa 125 and scale -1 + 3 = 2, giving 125 * 100 = 12500. A negative scale
    // divides, because 0.01 and its like are not exact doubles and would add a second rounding.
    return scale < 0 ? value / powers[-scale] : value * powers[scale];
}

}  // namespace

std::optional<double> ParseNumber(std::string_view text) {
    // Tested before the sign is removed, so "-nan" is not a number while "+inf" is.
    if (text == "nan")
        return std::numeric_limits<double>::quiet_NaN();
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text == "inf")
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    if (!IsDecimal(text))
        return std::nullopt;
    std::optional<double> value = ExactDecimal(text);
    if (!value) {
        // strtod rounds overflow to infinity and underflow to zero, as a compiler reads literals.
        const std::string copy(text);
        // strtod reads up to a terminator, which a view need not have; hence the copy.
        value = std::strtod(copy.c_str(), nullptr);
    }
    // Negating last keeps the sign of zero: "-0" gives -0.0.
    return negative ? -*value : *value;
}

std::optional<std::int64_t> ParseInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // "0x" alone is not taken as hex; it then fails as a decimal because from_chars stops at the
    // x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return std::nullopt;
    std::uint64_t magnitude = 0;
    // For an unsigned target from_chars takes no sign, so "--5" and "0x-5" are refused.
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    const auto limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // The negative side reaches one further: 9223372036854775808 is accepted only with a minus.
    if (magnitude > limit + (negative ? 1 : 0))
        return std::nullopt;
    if (!negative)
        return static_cast<std::int64_t>(magnitude);
    // The smallest value is returned directly, as its magnitude does not fit in int64 to be
    // negated.
    return magnitude == limit + 1 ? std::numeric_limits<std::int64_t>::min()
                                  : -static_cast<std::int64_t>(magnitude);
}

std::string FormatNumber(double value) {
    std::string text;
    AppendNumber(text, value);
    return text;
}

void AppendNumber(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return;
    }
    // Also true for -0.0, which to_chars would write as "-0".
    if (value == 0.0) {
        out += '0';
        return;
    }
#if defined(__cpp_lib_to_chars)
    char buffer[64];
    // The error is not looked at because the shortest form of a double fits well within 64
    // characters.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
#else
    out += ShortestDecimal(value);
#endif
}

}  // namespace veldock
