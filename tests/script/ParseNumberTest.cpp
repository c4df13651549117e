// A scenario's decimal reads as strtod reads it, whichever way the reader takes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "script/Numbers.h"

namespace {

double Strtod(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

void ExpectSameAsStrtod(const std::string& text) {
    // An empty result fails even for a decimal beyond the range of double: 1e309 must read as
    // infinity, which is what strtod returns for it.
    const std::optional<double> value = veldock::ParseNumber(text);
    ASSERT_TRUE(value) << text;
    const double expected = Strtod(text);
    // The bytes are compared because == holds 0 and -0 equal; "-0" and "-1e-999999999999" must
    // keep their sign.
    EXPECT_EQ(std::memcmp(&*value, &expected, sizeof expected), 0)
        << text << ": " << *value << " against " << expected;
}

TEST(ParseNumber, ReadsDecimalsAsStrtodDoes) {
    // Among these, 9007199254740993 is 2^53 + 1, halfway between two doubles, and rounds to the
    // even 9007199254740992; 1e22 is the last power of ten a double holds exactly, 1e23 the first
    // it does not; 1e-320 and 4.9e-324 are subnormal.
    for (const char* text : {"0",
                             "-0",
                             "0.0",
                             "007",
                             "1",
                             "-1.5",
                             "0.1",
                             "0.30000000000000004",
                             "123456789012345",
                             "1234567890123456",
                             "9007199254740993",
                             "1e22",
                             "1e23",
                             "1e-22",
                             "1e-23",
                             "2.5e+10",
                             "1E5",
                             ".5",
                             "5.",
                             "0.000001",
                             "123.456e-5",
                             "1e308",
                             "1e309",
                             "1e-320",
                             "4.9e-324",
                             "1e999999999999",
                             "-1e-999999999999",
                             "100000000000000000000000",
                             "0.1e1",
                             "00.0001"})
        ExpectSameAsStrtod(text);
}

// Decimals of every length around the 15 digits the direct reading takes, at every scale.
TEST(ParseNumber, ReadsRandomDecimalsAsStrtodDoes) {
    std::mt19937_64 random(29);
    std::uniform_int_distribution<int> length(1, 18);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::uniform_int_distribution<int> digit(0, 9);
    for (int i = 0; i < 50000; ++i) {
        std::string text;
        const int count = length(random);
        // The point may fall before the first digit or after the last. With the digits 407, point
        // 0 gives ".407", point 1 "4.07", and point 3, which the loop never reaches, "407.0".
        const int point = std::uniform_int_distribution<int>(0, count)(random);
        for (int d = 0; d < count; ++d) {
            if (d == point)
                text += '.';
            text += static_cast<char>('0' + digit(random));
        }
        if (point == count)
            text += ".0";
        if (i % 2)
            text += "e" + std::to_string(exponent(random));
        ExpectSameAsStrtod(text);
        // A failed ASSERT leaves only the helper, so the loop has to stop itself at the first
        // mismatch.
        if (HasFailure())
            return;
    }
}

}  // namespace
