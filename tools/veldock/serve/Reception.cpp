/*
 * Gathers request heads on one thread, so that a slow sender holds no worker, and passes each
 * complete head to a pool of workers that answer it. A socket goes from Incoming to Pending, to
 * Queue once its head is whole, to a worker, and through Answered back to Pending, where leftover
 * input is drained before the close. Lock guards the lists and counts the threads share; Pending
 * is touched by the gathering thread alone. A byte in the wake pipe interrupts that thread's poll
 * whenever another thread has left it something.
 */
#include "serve/Reception.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace veldock {
namespace {

constexpr const char* HeadEnd = "\r\n\r\n";
// After its answer a connection is read on for a while, so that a client still sending its
// body sees the answer before the close resets the connection.
constexpr auto LingerTime = std::chrono::milliseconds(1000);

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Whether the head announces a body: a non-zero Content-Length or any Transfer-Encoding.
bool HeadHasBody(const std::string& gathered) {
    const std::string head = Lower(gathered.substr(0, gathered.find(HeadEnd)));
    // Starting at the first line break skips the request line. For "content-length: 12" the number
    // is read 15 characters in, just past the colon, and strtoull skips the space to give 12.
    for (std::size_t at = head.find("\r\n"); at != std::string::npos;
         at = head.find("\r\n", at + 2)) {
        const std::size_t start = at + 2;
        if (head.compare(start, 18, "transfer-encoding:") == 0)
            return true;
        if (head.compare(start, 15, "content-length:") != 0)
            continue;
        return std::strtoull(head.c_str() + start + 15, nullptr, 10) > 0;
    }
    return false;
}

// A short answer written without waiting, for a connection that gets no worker.
void Refuse(int socket, const char* status, const char* message) {
    const std::string body = nlohmann::json({{"error", message}}).dump();
    const std::string answer = std::string("HTTP/1.1 ") + status +
                               "\r\nContent-Type: application/json; charset=utf-8\r\n"
                               "Content-Length: " +
                               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    (void)::send(socket, answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
}

}  // namespace

// At least two workers, because Takeable holds one back from bodies: with a single worker 0 + 1 <
// 1 fails, and a request with a body would never be taken.
Reception::Reception(const HttpLimits& limits, Answer answer)
    : Limits(limits), AnswerRequest(std::move(answer)),
      WorkerCount(std::max<std::size_t>(limits.Workers, 2)) {}

Reception::~Reception() {
    Stop();
}

bool Reception::Start() {
    // Neither end may block: the gatherer empties the pipe by reading until a read fails, and a
    // write to a full pipe can be dropped, since the bytes already there wake the poll.
    int wake[2];
    if (::pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0)
        return false;
    WakeRead = wake[0];
    WakeWrite = wake[1];
    Gatherer = std::thread([this] { Gather(); });
    for (std::size_t i = 0; i < WorkerCount; ++i)
        Workers.emplace_back([this] { Work(); });
    return true;
}

// Takes over the socket: it is either queued for the gatherer, with -1 marking the hand-over, or
// closed here when the reception is stopping or has no wake pipe.
void Reception::Admit(int socket) {
    ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
    {
        std::lock_guard<std::mutex> guard(Lock);
        if (!Stopping && WakeWrite >= 0) {
            Incoming.push_back(socket);
            socket = -1;
        }
    }
    if (socket >= 0) {
        ::close(socket);
        return;
    }
    (void)::write(WakeWrite, "", 1);
}

// Setting Stopping under Lock keeps a worker from missing the notification between testing its
// condition and going to sleep. A worker in the middle of an answer finishes it before the join
// returns. The lists are emptied only after the joins, when neither the gatherer nor a worker can
// add to them.
void Reception::Stop() {
    {
        std::lock_guard<std::mutex> guard(Lock);
        if (Stopping)
            return;
        Stopping = true;
    }
    Changed.notify_all();
    if (WakeWrite >= 0)
        (void)::write(WakeWrite, "", 1);
    if (Gatherer.joinable())
        Gatherer.join();
    for (std::thread& worker : Workers)
        worker.join();
    for (const Ready& ready : Queue)
        ::close(ready.Socket);
    for (const std::vector<int>* sockets : {&Incoming, &Answered})
        for (int socket : *sockets)
            ::close(socket);
    Queue.clear();
    Incoming.clear();
    Answered.clear();
    // The pipe is closed last because workers write to it after each answer.
    for (int end : {WakeRead, WakeWrite})
        if (end >= 0)
            ::close(end);
}

void Reception::Gather() {
    while (true) {
        {
            std::lock_guard<std::mutex> guard(Lock);
            if (Stopping)
                break;
        }
        TakeIncoming();
        std::vector<pollfd> ready{{WakeRead, POLLIN, 0}};
        for (const Waiting& waiting : Pending)
            ready.push_back({waiting.Socket, POLLIN, 0});
        ::poll(ready.data(), ready.size(), MillisecondsToNextExpiry(Clock::now()));
        // Emptied before the next TakeIncoming, so a socket queued after that swap leaves a fresh
        // byte and the next poll returns at once.
        char sink[64];
        while (::read(WakeRead, sink, sizeof sink) > 0) {
        }
        const auto now = Clock::now();
        std::vector<Waiting> still;
        for (std::size_t i = 0; i < Pending.size(); ++i) {
            Waiting& waiting = Pending[i];
            // Entry 0 of ready is the wake pipe, so Pending[i] matches ready[i + 1]. Reading comes
            // before the expiry test, so a head completed by these bytes is handed on rather than
            // timed out.
            if (ready[i + 1].revents != 0 && !Receive(waiting))
                continue;
            if (now >= ExpiryOf(waiting)) {
                Expire(waiting);
                continue;
            }
            still.push_back(std::move(waiting));
        }
        Pending = std::move(still);
    }
    for (const Waiting& waiting : Pending)
        Close(waiting.Socket);
    Pending.clear();
}

void Reception::TakeIncoming() {
    std::vector<int> arrived, answered;
    {
        std::lock_guard<std::mutex> guard(Lock);
        arrived.swap(Incoming);
        answered.swap(Answered);
    }
    const auto now = Clock::now();
    // The linger time runs from this moment. Answered sockets join Pending before new ones are
    // seated, so Seat can close them to make room.
    for (int socket : answered)
        Pending.push_back({socket, {}, now, now, true});
    for (int socket : arrived)
        Seat(socket);
}

// Pending stays in order of arrival, so its front is the oldest. A connection that the last read
// hands to the workers still counts, so the loop goes on to the next one until a place is free or
// Pending is empty.
void Reception::Seat(int socket) {
    while (Full() && !Pending.empty()) {
        Waiting oldest = std::move(Pending.front());
        Pending.erase(Pending.begin());
        // A last read first: a connection whose head has come meanwhile is answered, not dropped.
        if (Receive(oldest))
            Close(oldest.Socket);
    }
    if (Full()) {
        Refuse(socket, "503 Service Unavailable", "the studio has too many connections");
        ::close(socket);
        return;
    }
    {
        std::lock_guard<std::mutex> guard(Lock);
        ++Connections;
    }
    const auto now = Clock::now();
    Pending.push_back({socket, {}, now, now});
}

bool Reception::Full() {
    std::lock_guard<std::mutex> guard(Lock);
    return Connections >= Limits.MaxConnections;
}

// True means the connection stays in Pending; on false its socket has been handed on or closed,
// and the caller must drop it.
bool Reception::Receive(Waiting& waiting) {
    if (waiting.Answered)
        return Drain(waiting);
    char chunk[4096];
    while (waiting.Gathered.size() <= Limits.MaxHeadBytes) {
        const ssize_t got = ::recv(waiting.Socket, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (got <= 0) {
            Close(waiting.Socket);
            return false;
        }
        // The four-byte terminator may be split between reads, so the search backs up three bytes:
        // with 10 bytes gathered it resumes at 7.
        const std::size_t from = waiting.Gathered.size() < 3 ? 0 : waiting.Gathered.size() - 3;
        waiting.Gathered.append(chunk, static_cast<std::size_t>(got));
        waiting.LastByte = Clock::now();
        if (waiting.Gathered.find(HeadEnd, from) != std::string::npos) {
            HandOn(waiting);
            return false;
        }
    }
    Refuse(waiting.Socket, "431 Request Header Fields Too Large",
           "the request line and headers are larger than the limit");
    Close(waiting.Socket);
    return false;
}

bool Reception::Drain(Waiting& waiting) {
    char sink[16384];
    while (waiting.Drained < Limits.MaxWireBytes()) {
        const ssize_t got = ::recv(waiting.Socket, sink, sizeof sink, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (got <= 0)
            break;
        waiting.Drained += static_cast<std::size_t>(got);
    }
    Close(waiting.Socket);
    return false;
}

void Reception::HandOn(Waiting& waiting) {
    const bool body = HeadHasBody(waiting.Gathered);
    {
        std::lock_guard<std::mutex> guard(Lock);
        Queue.push_back({waiting.Socket, std::move(waiting.Gathered), waiting.Since, body});
    }
    Changed.notify_all();
}

// Only for sockets that Seat counted; one it turns away is closed directly. Lock must not be held
// by the caller, as it is taken here.
void Reception::Close(int socket) {
    ::close(socket);
    std::lock_guard<std::mutex> guard(Lock);
    --Connections;
}

Reception::Clock::time_point Reception::ExpiryOf(const Waiting& waiting) const {
    if (waiting.Answered)
        return waiting.Since + LingerTime;
    // With the default limits a silent client expires after 2 seconds, and one that keeps
    // trickling bytes after 10.
    return std::min(waiting.Since + Limits.RequestDeadline, waiting.LastByte + Limits.ReadTimeout);
}

void Reception::Expire(const Waiting& waiting) {
    if (!waiting.Answered)
        Refuse(waiting.Socket, "408 Request Timeout", "the request did not arrive in time");
    Close(waiting.Socket);
}

int Reception::MillisecondsToNextExpiry(Clock::time_point now) const {
    if (Pending.empty())
        return -1;
    Clock::time_point next = Clock::time_point::max();
    for (const Waiting& waiting : Pending)
        next = std::min(next, ExpiryOf(waiting));
    // The cast truncates, so one is added to keep poll from waking just early and spinning: 250.7
    // ms left gives 251. A time already past clamps to 0.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
    return static_cast<int>(std::clamp<long long>(wait + 1, 0, 60000));
}

// Finds the first request that may run now, so one without a body can overtake waiting uploads.
// With 4 workers, at most 3 run bodies at once. The caller must hold Lock.
std::deque<Reception::Ready>::iterator Reception::Takeable() {
    return std::find_if(Queue.begin(), Queue.end(), [this](const Ready& ready) {
        return !ready.HasBody || BodyWorkers + 1 < WorkerCount;
    });
}

void Reception::Work() {
    while (true) {
        std::unique_lock<std::mutex> guard(Lock);
        Changed.wait(guard, [this] { return Stopping || Takeable() != Queue.end(); });
        if (Stopping)
            return;
        const auto taken = Takeable();
        Ready job = std::move(*taken);
        Queue.erase(taken);
        if (job.HasBody)
            ++BodyWorkers;
        guard.unlock();
        {
            ConnectionStream stream(job.Socket, std::move(job.Gathered), Limits, job.Accepted);
            AnswerRequest(stream);
        }
        ::shutdown(job.Socket, SHUT_WR);
        guard.lock();
        // The socket returns to the gatherer still open and still counted, to be drained and
        // closed there.
        Answered.push_back(job.Socket);
        if (job.HasBody)
            --BodyWorkers;
        guard.unlock();
        (void)::write(WakeWrite, "", 1);
        // A lower BodyWorkers may make a queued request with a body takeable, so the waiting
        // workers test again.
        Changed.notify_all();
    }
}

}  // namespace veldock
