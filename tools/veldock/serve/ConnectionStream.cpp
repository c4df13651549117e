/*
 * Feeds the HTTP library from one buffer, which holds the gathered bytes at first and is refilled
 * from the socket once they are used up. Reads and writes first wait in Wait, which takes the
 * shorter of the idle timeout and the time left to the deadline. That deadline runs from the
 * moment the connection was accepted until the first write, which starts a new one for the answer.
 */
#include "serve/ConnectionStream.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace veldock {
namespace {

constexpr std::size_t ReadPiece = 16 * 1024;

// An address of a family other than AF_INET6 is read as IPv4.
void AddressOf(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
        port = ntohs(in6.sin6_port);
    } else {
        const auto& in4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &in4.sin_addr, text, sizeof text);
        port = ntohs(in4.sin_port);
    }
    ip = text;
}

}  // namespace

// The gathered bytes do not count towards MaxSocketBytes, but the time spent gathering them counts
// towards the deadline. The limits are kept by reference and must outlive the stream.
ConnectionStream::ConnectionStream(int socket, std::string gathered, const HttpLimits& limits,
                                   Clock::time_point accepted)
    : Socket(socket), Buffer(std::move(gathered)), MaxSocketBytes(limits.MaxWireBytes()),
      Limits(limits), Deadline(accepted + limits.RequestDeadline) {}

bool ConnectionStream::Wait(short events, HttpLimits::Duration idle) const {
    const auto left = std::chrono::duration_cast<HttpLimits::Duration>(Deadline - Clock::now());
    const auto wait = std::min(idle, left);
    // With an idle timeout of 5 seconds and 2 seconds left the wait is 2 seconds; with nothing
    // left it fails without polling.
    if (wait.count() <= 0)
        return false;
    pollfd ready{Socket, events, 0};
    // A timeout, a poll error or a hang-up reported without the awaited event gives false.
    return ::poll(&ready, 1, static_cast<int>(wait.count())) == 1 && (ready.revents & events);
}

bool ConnectionStream::is_readable() const {
    return Buffered < Buffer.size() || Wait(POLLIN, Limits.ReadTimeout);
}

bool ConnectionStream::is_writable() const {
    return Wait(POLLOUT, Limits.WriteTimeout);
}

ssize_t ConnectionStream::read(char* ptr, size_t size) {
    // The library reads lines a byte at a time: the socket is read in pieces into a buffer.
    if (Buffered == Buffer.size()) {
        const ssize_t got = Refill();
        // Passes on both 0 for the end of the stream and -1 for a failure, with the buffer left
        // used up.
        if (got <= 0)
            return got;
    }
    // Hands out what the buffer still has and does not go on to the socket: with 5 bytes left and
    // 100 asked for, it returns 5.
    const std::size_t n = std::min(size, Buffer.size() - Buffered);
    std::memcpy(ptr, Buffer.data() + Buffered, n);
    Buffered += n;
    return static_cast<ssize_t>(n);
}

ssize_t ConnectionStream::Refill() {
    if (SocketBytes >= MaxSocketBytes || !Wait(POLLIN, Limits.ReadTimeout))
        return -1;
    // The last piece is cut to what the bound still allows: with 4 KiB left, 4 KiB are asked for
    // instead of 16.
    Buffer.resize(std::min(ReadPiece, MaxSocketBytes - SocketBytes));
    const ssize_t got = ::recv(Socket, Buffer.data(), Buffer.size(), 0);
    // Shrinking to the bytes received keeps stale bytes from being handed out, and makes the size
    // added to SocketBytes 0 after an error.
    Buffer.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    Buffered = 0;
    SocketBytes += Buffer.size();
    return got;
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
    // The answer has a deadline of its own, counted from its first byte.
    if (!Answering) {
        Answering = true;
        // This replaces the request's deadline for later reads as well, since Wait has just the
        // one.
        Deadline = Clock::now() + Limits.RequestDeadline;
    }
    if (!Wait(POLLOUT, Limits.WriteTimeout))
        return -1;
    // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE,
    // which would end the process by default. Fewer bytes than size may be sent; the count tells
    // the caller.
    return ::send(Socket, ptr, size, MSG_NOSIGNAL);
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    // When the socket has no peer address to give, ip and port keep the caller's values.
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(Socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        AddressOf(address, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(Socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        AddressOf(address, ip, port);
}

}  // namespace veldock
