// The bounds the studio's HTTP server keeps, so that no client can hold its memory, its
// workers or its connections: every figure here is what docs/scenarios.md states.
//
//   HttpLimits limits;                  // the defaults `veldock serve` uses
//   limits.RequestDeadline = 1s;        // a test may shorten them
#pragma once

#include <chrono>
#include <cstddef>

namespace veldock {

struct HttpLimits {
    using Duration = std::chrono::milliseconds;

    // A request body above this is answered 413, however it is sent (with a length, chunked
    // or compressed); the rest of it is not read.
    std::size_t MaxBodyBytes = 4 * 1024 * 1024;
    // The request line and headers together; above it the request is answered 431.
    std::size_t MaxHeadBytes = 64 * 1024;
    // The longest wait for the next bytes of a request, and for a client to take the next
    // bytes of an answer.
    Duration ReadTimeout{2000};
    Duration WriteTimeout{5000};
    // A request must arrive whole within this of its connection, and its answer be taken
    // within this of the first byte written.
    Duration RequestDeadline{10000};
    // Connections open at once; at the bound the oldest one still sending its head is closed
    // to make room, and when every one is past its head a new one is answered 503.
    std::size_t MaxConnections = 64;
    // Workers that run complete requests; requests with a body never take the last free one,
    // so that the page and its reads are answered while slow uploads are under way.
    std::size_t Workers = 4;

    // The most bytes of a request read after its head: the body with its chunk framing (a few
    // bytes a chunk, so a body in tiny chunks is cut off here), or what is drained of a
    // refused body so that a client that sends it whole before reading sees the answer.
    std::size_t MaxWireBytes() const { return MaxBodyBytes + MaxBodyBytes / 4 + 64 * 1024; }
};

}  // namespace veldock
