// The studio's connections from accept to close. A new connection waits on one thread, which
// polls every waiting connection, until the head of its request (request line and headers)
// has arrived; only then does it take a worker, which answers it and closes it. A client that
// trickles its head therefore holds a connection slot until its deadline, never a worker.
//
// At the bound on connections the oldest connection still waiting for its head is closed to
// make room; when none is waiting the new one is answered 503. A request with a body never
// takes the last free worker, so a bodiless request (the page and its reads) always finds one
// while slow uploads are under way.
//
//   Reception reception(limits, [&](ConnectionStream& stream) { server.Answer(stream); });
//   reception.Start();
//   reception.Admit(socket);   // from the accept loop; the reception owns the socket now
//   reception.Stop();          // closes what waits; answers under way finish first
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "serve/ConnectionStream.h"
#include "serve/HttpLimits.h"

namespace veldock {

class Reception {
public:
    using Answer = std::function<void(ConnectionStream&)>;

    Reception(const HttpLimits& limits, Answer answer);
    Reception(const Reception&) = delete;
    Reception& operator=(const Reception&) = delete;
    ~Reception();

    void Start();
    void Admit(int socket);
    void Stop();

private:
    using Clock = ConnectionStream::Clock;

    struct Waiting {
        int Socket;
        std::string Gathered;
        Clock::time_point Accepted;
        Clock::time_point LastByte;
    };
    struct Ready {
        int Socket;
        std::string Gathered;
        Clock::time_point Accepted;
        bool HasBody;
    };

    void Gather();
    void TakeIncoming();
    void Seat(int socket);
    // Reads what the connection has; false when it is done with (handed on or closed).
    bool Receive(Waiting& waiting);
    void HandOn(Waiting& waiting);
    void Close(int socket);
    int MillisecondsToNextExpiry(Clock::time_point now) const;

    void Work();
    std::deque<Ready>::iterator Takeable();

    const HttpLimits& Limits;
    Answer AnswerRequest;
    std::size_t WorkerCount;

    int WakeRead = -1;
    int WakeWrite = -1;
    std::vector<Waiting> Pending;  // the gathering thread's own, in the order of arrival

    std::mutex Lock;  // guards what follows
    std::condition_variable Changed;
    std::vector<int> Incoming;
    std::deque<Ready> Queue;
    std::size_t Connections = 0;  // pending, queued and being answered
    std::size_t BodyWorkers = 0;  // workers answering a request with a body
    bool Stopping = false;

    std::thread Gatherer;
    std::vector<std::thread> Workers;
};

}  // namespace veldock
