// One connection of the studio as the HTTP library reads and writes it: the bytes already
// gathered (the request's head, perhaps the start of its body) come first, then the socket,
// every wait bounded by the limits' timeouts and by the request's deadline, and the bytes read
// after the head bounded too. A wait that runs out, or a read past the bound, is a failed read
// or write, which ends the request.
//
//   ConnectionStream stream(socket, std::move(head), limits, acceptedAt);
//   server.Answer(stream);
#pragma once

#include <chrono>
#include <httplib.h>
#include <string>

#include "serve/HttpLimits.h"

namespace veldock {

class ConnectionStream : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;

    // Does not own the socket.
    ConnectionStream(int socket, std::string gathered, const HttpLimits& limits,
                     Clock::time_point accepted);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return Socket; }

private:
    // Waits for the socket to be ready for `events`, at most `idle` and never past the
    // deadline.
    bool Wait(short events, HttpLimits::Duration idle) const;
    // Reads the next piece of the socket into the buffer: its size, 0 at the end, -1 when
    // none came in time or the bound is reached.
    ssize_t Refill();

    int Socket;
    std::string Buffer;           // the gathered bytes first, then each piece read
    std::size_t Buffered = 0;     // of the buffer, what was handed out
    std::size_t SocketBytes = 0;  // read from the socket after the gathered bytes
    std::size_t MaxSocketBytes;
    const HttpLimits& Limits;
    Clock::time_point Deadline;
    bool Answering = false;
};

}  // namespace veldock
