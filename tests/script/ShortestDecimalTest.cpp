// The shortest spelling used where the standard library has no floating-point to_chars must
// print exactly what to_chars prints, so that both builds write the same outputs.
#include "script/ShortestDecimal.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

namespace {

// Without a format, to_chars writes the shortest text that reads back as the same double, taking
// the fixed form when both are equally long: 1000 stays "1000", while 100000 becomes "1e+05". It
// writes no terminating zero, so the string is cut at the end pointer.
std::string ToChars(double value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

TEST(ShortestDecimal, MatchesToCharsOnEdgeValues) {
    // The list mixes both sides of the switch between fixed and scientific form with values that
    // need many digits: the neighbours of 1 are 1.0000000000000002 and 0.9999999999999999, and 0.1
    // + 0.2 is 0.30000000000000004.
    const double values[] = {1,
                             -1,
                             0.5,
                             0.1,
                             1e5,
                             123456,
                             1e15,
                             1e16,
                             1e21,
                             1e22,
                             1e23,
                             1.5e-7,
                             1e-5,
                             0.0001,
                             1e-4,
                             9.999e-5,
                             123.456,
                             5e-324,
                             1e300,
                             2.5e-10,
                             1234567890123456789.0,
                             0.3,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min(),
                             std::nextafter(1.0, 2.0),
                             std::nextafter(1.0, 0.0),
                             4503599627370496.0,
                             9007199254740993.0,
                             100,
                             1000,
                             1e7,
                             12e7,
                             -0.000123,
                             999999999999999.0,
                             999999999999999.9,
                             99999999999999.99,
                             0.1 + 0.2,
                             0.00000001,
                             0.000000015,
                             84.15};
    for (const double value : values)
        EXPECT_EQ(veldock::ShortestDecimal(value), ToChars(value)) << value;
}

// Random bit patterns cover every exponent; random small decimals are what diagrams hold.
TEST(ShortestDecimal, MatchesToCharsOnRandomValues) {
    std::mt19937_64 random(29);
    for (int i = 0; i < 60000; ++i) {
        const std::uint64_t bits = random();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        // An exponent field of all ones means infinity or NaN, about one pattern in 2048, so some
        // 29 of the 60000 draws are skipped here.
        if (!std::isfinite(value) || value == 0)
            continue;
        ASSERT_EQ(veldock::ShortestDecimal(value), ToChars(value)) << bits;
    }
    std::uniform_int_distribution<int> hundredths(-10000000, 10000000);
    for (int i = 0; i < 40000; ++i) {
        // Dividing a whole number by 100 gives the double nearest to that decimal, so the shortest
        // spelling has two decimals at most: 8415 gives 84.15. The range is -100000 to 100000.
        const double value = hundredths(random) / 100.0;
        if (value == 0)
            continue;
        ASSERT_EQ(veldock::ShortestDecimal(value), ToChars(value)) << value;
    }
    // Decimals of up to ten places over every size up to beyond 1e15, the edge of the
    // spelling found without printing.
    std::uniform_int_distribution<int> places(0, 10);
    // With n digits drawn, whole lies below 10^n; 10^18 still fits 64 bits. Numbers above 2^53 are
    // rounded by the cast to double, which is harmless since both spellings start from the same
    // value.
    std::uniform_int_distribution<int> digitCount(1, 18);
    for (int i = 0; i < 60000; ++i) {
        const std::uint64_t whole =
            random() % static_cast<std::uint64_t>(std::pow(10.0, digitCount(random)));
        const double value = static_cast<double>(whole) / std::pow(10.0, places(random));
        if (value == 0)
            continue;
        ASSERT_EQ(veldock::ShortestDecimal(value), ToChars(value)) << whole;
        // The next double towards zero usually needs 16 or 17 digits, so a spelling that rounds to
        // the short decimal beside it would be caught: from 1 it is 0.9999999999999999, not "1".
        // The smallest value here is 1e-10, so the neighbour is never zero.
        ASSERT_EQ(veldock::ShortestDecimal(std::nextafter(value, 0.0)),
                  ToChars(std::nextafter(value, 0.0)))
            << whole;
    }
}

}  // namespace
