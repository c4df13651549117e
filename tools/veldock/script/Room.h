// Room in a growing container for a few more entries, for callers that add to it a piece at a
// time (a session fed one statement per call). Reserving exactly size() + more each time would
// reallocate a vector, or rehash a hash map, whole on every call; growing at least to twice what
// is held keeps a long run of small pieces linear.
#pragma once

#include <algorithm>
#include <cstddef>

namespace veldock {

template <class Container> std::size_t EntriesWithoutGrowth(const Container& container) {
    if constexpr (requires { container.capacity(); })
        return container.capacity();
    else
        return static_cast<std::size_t>(static_cast<float>(container.bucket_count()) *
                                        container.max_load_factor());
}

template <class Container> void MakeRoomFor(Container& container, std::size_t more) {
    const std::size_t wanted = container.size() + more;
    if (wanted <= EntriesWithoutGrowth(container))
        return;
    container.reserve(std::max(wanted, 2 * container.size()));
}

}  // namespace veldock
