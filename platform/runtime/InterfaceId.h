// Interface identifiers: 128-bit values compared by value, one per interface class.
#pragma once

#include <cstdint>

struct IID {
    std::uint64_t High;
    std::uint64_t Low;
    friend constexpr bool operator==(const IID&, const IID&) = default;
};

// The bit of a 32-bit filter that stands for an identifier (a multiplicative hash of its two
// halves): a set of identifiers keeps the union of their bits, and an identifier whose bit is
// clear is not in it.
constexpr std::uint32_t VELInterfaceBit(const IID& iid) noexcept {
    return std::uint32_t{1} << (((iid.High ^ iid.Low) * 0x9E3779B97F4A7C15ull) >> 59);
}
