// Counters of every heap allocation the benchmark process makes through operator new (the
// module's and the runtime's std containers included, which the runtime allocator does not
// see). The benchmark executable replaces the global operator new and delete to keep them.
#pragma once

#include <cstdint>

namespace VELBenchHeap {

std::int64_t LiveBytes() noexcept;
std::uint64_t AllocationCount() noexcept;

}  // namespace VELBenchHeap
