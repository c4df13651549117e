// Interface identifiers: 128-bit values compared by value, one per interface class.
#pragma once

#include <cstdint>

struct IID {
    std::uint64_t High;
    std::uint64_t Low;
    friend constexpr bool operator==(const IID&, const IID&) = default;
};
