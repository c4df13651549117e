// Numbers as scenarios write them and as the console prints them.
//
// A scenario number is decimal with optional sign, fraction and exponent, or `nan`, `inf`,
// `-inf`. The console prints a double with the fewest digits that read back to the same
// value, so that two doubles compare equal exactly when their printed forms do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veldock {

// Null when the text is not a number in the scenario's spelling.
std::optional<double> ParseNumber(std::string_view text);
// A decimal integer with optional sign, or 0x followed by hex digits; null otherwise or when
// it does not fit in 64 bits.
std::optional<std::int64_t> ParseInteger(std::string_view text);
// The shortest round-trip spelling: "1", "0.5", "1e+300", "nan", "inf", "-inf". Zero is "0"
// whatever its sign.
std::string FormatNumber(double value);
// Appends FormatNumber(value) without a string of its own (the writers of large outputs).
void AppendNumber(std::string& out, double value);

}  // namespace veldock
