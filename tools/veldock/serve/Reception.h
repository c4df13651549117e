// The studio's connections from accept to close. A new connection waits on one thread, which
// polls every waiting connection, until the head of its request (request line and headers)
// has arrived; only then does it take a worker, which answers it. The answered connection
// goes back to the polling thread, which reads on what the client still sends, for a while,
// before it closes, so that a client still sending its body sees the answer rather than a
// reset. A client that trickles its head, or keeps the connection after its answer, holds a
// connection slot until its deadline, never a worker.
//
// At the bound on connections the connection that has waited longest (for its head, or for
// its close) is closed to make room, unless its head has come by then; when none waits the
// new one is answered 503. A request
// with a body never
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

    // False when the threads' wake-up pipe cannot be made; nothing is served then.
    bool Start();
    void Admit(int socket);
    void Stop();

private:
    using Clock = ConnectionStream::Clock;

    struct Waiting {
        int Socket;
        std::string Gathered;
        Clock::time_point Since;  // accepted, or answered
        Clock::time_point LastByte;
        bool Answered = false;  // what comes now is read and dropped until the close
        std::size_t Drained = 0;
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
    bool Full();
    // Reads what the connection has; false when it is done with (handed on or closed).
    bool Receive(Waiting& waiting);
    bool Drain(Waiting& waiting);
    void HandOn(Waiting& waiting);
    Clock::time_point ExpiryOf(const Waiting& waiting) const;
    void Expire(const Waiting& waiting);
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
    std::vector<int> Answered;  // by the workers, to be drained and closed
    std::deque<Ready> Queue;
    std::size_t Connections = 0;  // pending, queued and being answered
    std::size_t BodyWorkers = 0;  // workers answering a request with a body
    bool Stopping = false;

    std::thread Gatherer;
    std::vector<std::thread> Workers;
};

}  // namespace veldock
