// The shortest decimal spelling of a double that reads back to the same value, in the form of
// std::to_chars(buffer, end, value): fixed or scientific, whichever is shorter, fixed on a tie.
// For standard libraries without a floating-point to_chars; FormatNumber uses to_chars where it
// exists, and a test holds both to the same output.
#pragma once

#include <string>

namespace veldock {

// value is finite and non-zero.
std::string ShortestDecimal(double value);

}  // namespace veldock
