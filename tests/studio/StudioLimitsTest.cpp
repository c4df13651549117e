// The studio's HTTP limits against hostile clients, through raw sockets: bodies too large
// however they are sent (declared, chunked, compressed), errors that would quote megabytes, clients
// that trickle their requests, and the statements a page may not post.
#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

#include "ServedStudio.h"

namespace veldock {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The box of browse (10 to 60, 80 to 100) lies inside that of shop (0 to 200, 0 to 120), so `dock
// main` puts browse into shop. The editing test relies on this when it posts `expect father browse
// shop`.
constexpr const char* Shop = R"(view main
symbol shop type=VELUseCaseSystem box=0,200,0,120
symbol browse type=VELUseCase box=10,60,80,100
dock main
)";

// Gives a blocking socket to the loopback address, which the caller must close. A failed connect
// is recorded by EXPECT, which does not end the test, so the descriptor comes back either way.
int Connect(int port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return socket;
}

// Everything the server sends until it closes, or until `wait` passes.
std::string ReadAnswer(int socket, std::chrono::milliseconds wait = 5000ms) {
    std::string answer;
    const auto until = Clock::now() + wait;
    char chunk[4096];
    while (Clock::now() < until) {
        pollfd ready{socket, POLLIN, 0};
        // The time left is worked out anew each round, so `wait` bounds the whole answer however
        // many pieces it comes in.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        // The cast cuts off fractions: with 0.4 ms left the count is 0 and poll would return at
        // once, so one is added to make it really wait. A timeout or an error ends the reading
        // with what has come so far.
        if (::poll(&ready, 1, static_cast<int>(left.count()) + 1) != 1)
            break;
        const ssize_t got = ::recv(socket, chunk, sizeof chunk, 0);
        // Zero means that the server closed its side, a negative value that the connection failed.
        // What was read before is still returned.
        if (got <= 0)
            break;
        answer.append(chunk, static_cast<std::size_t>(got));
    }
    return answer;
}

struct Sent {
    // Counts body bytes only, not the head, as taken by the kernel. That can be more than the
    // server has read, since socket buffers lie between the two.
    std::size_t Bytes = 0;  // sent before the answer came
    std::string Answer;
};

// Sends the head, then the body piece again and again, up to `most` bytes of it, stopping as
// soon as the server answers.
Sent SendUntilAnswered(int port, const std::string& head, const std::string& piece,
                       std::size_t most) {
    const int socket = Connect(port);
    Sent sent;
    // MSG_NOSIGNAL makes a write to a connection the server has closed return an error; without it
    // SIGPIPE would end the test process.
    EXPECT_EQ(::send(socket, head.data(), head.size(), MSG_NOSIGNAL), ssize_t(head.size()));
    std::size_t offset = 0;
    while (sent.Bytes < most) {
        // Waits for an answer and for room to write together. Readable or hung up wins over
        // writable, so no more body goes out once the server has reacted, and a server that does
        // neither for five seconds ends the loop.
        pollfd ready{socket, POLLIN | POLLOUT, 0};
        if (::poll(&ready, 1, 5000) != 1 || (ready.revents & (POLLIN | POLLHUP | POLLERR)))
            break;
        // Room to write need not be room for the whole piece. MSG_DONTWAIT takes what fits; a
        // blocking send could hang on a server that has stopped reading.
        const ssize_t put = ::send(socket, piece.data() + offset, piece.size() - offset,
                                   MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put <= 0)
            break;
        sent.Bytes += static_cast<std::size_t>(put);
        // Goes on in the middle of a piece after a partial send, which keeps chunk framing intact.
        // Chunk(65536) is 65545 bytes long: after 40000 of them the next send offers the remaining
        // 25545, and then the offset wraps to 0.
        offset = (offset + static_cast<std::size_t>(put)) % piece.size();
    }
    sent.Answer = ReadAnswer(socket);
    ::close(socket);
    return sent;
}

// Each line in `headers` must bring its own line end, because the last one added here is the blank
// line that closes the head. Empty `headers` still give a complete request.
std::string Head(int port, const std::string& requestLine, const std::string& headers) {
    return requestLine + "\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" + headers + "\r\n";
}

// Without a line end the whole answer is returned, so an empty answer gives an empty status line
// and matches no expected status.
std::string StatusLine(const std::string& answer) {
    return answer.substr(0, answer.find("\r\n"));
}

std::string Body(const std::string& answer) {
    const std::size_t start = answer.find("\r\n\r\n");
    return start == std::string::npos ? std::string() : answer.substr(start + 4);
}

// The length is written in hexadecimal, as chunked coding asks: Chunk(1) is 6 bytes on the wire
// for one byte of body. Repeating such a chunk never ends the body, since only a chunk of size
// zero does.
std::string Chunk(std::size_t size) {
    char length[32];
    std::snprintf(length, sizeof length, "%zx\r\n", size);
    return length + std::string(size, '#') + "\r\n";
}

// The bytes in gzip form.
std::string Gzip(const std::string& bytes) {
    z_stream stream{};
    // 15 is the largest window, and adding 16 makes zlib write a gzip wrapper instead of its own.
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
    // With room for deflateBound bytes, a single deflate call with Z_FINISH can complete the
    // stream. The string is cut to the real length afterwards.
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

TEST(StudioLimits, BodiesAboveTheLimitAreRefusedWithoutBeingReadWhole) {
    ServedStudio studio;
    const std::size_t limit = HttpLimits().MaxBodyBytes;
    // Four times the 16 limits allowed below, so a server that read everything would fail that
    // check before the client ran out of body to send.
    const std::size_t sendAtMost = 64 * limit;
    struct Case {
        const char* Name;
        std::string Head;
        std::string Piece;
        const char* Status;
    };
    const int port = studio.Port;
    const Case cases[] = {
        {"chunked", Head(port, "POST /api/statements HTTP/1.1", "Transfer-Encoding: chunked\r\n"),
         Chunk(65536), "HTTP/1.1 413"},
        {"one-byte chunks",
         Head(port, "POST /api/statements HTTP/1.1", "Transfer-Encoding: chunked\r\n"), Chunk(1),
         "HTTP/1.1 4"},
        {"declared length",
         Head(port, "POST /api/statements HTTP/1.1",
              "Content-Length: " + std::to_string(sendAtMost) + "\r\n"),
         std::string(65536, '#'), "HTTP/1.1 413"},
        {"chunked elsewhere",
         Head(port, "POST /api/nowhere HTTP/1.1", "Transfer-Encoding: chunked\r\n"), Chunk(65536),
         "HTTP/1.1 404"},
    };
    for (const Case& each : cases) {
        const Sent sent = SendUntilAnswered(port, each.Head, each.Piece, sendAtMost);
        // rfind from position 0 tests for a prefix, so "HTTP/1.1 4" accepts any status from 400 to
        // 499.
        EXPECT_EQ(StatusLine(sent.Answer).rfind(each.Status, 0), 0u)
            << each.Name << ": " << StatusLine(sent.Answer);
        // Answered once the limit was passed, long before the whole body was sent.
        EXPECT_LT(sent.Bytes, 16 * limit) << each.Name;
        EXPECT_LT(Body(sent.Answer).size(), 512u) << each.Name;
    }
    // A small body that inflates far beyond the limit is cut off as it inflates.
    const std::string bomb = Gzip(std::string(16 * limit, '#'));
    // The declared length is the compressed one, far below the limit, so only the inflated size
    // can cause the 413. With `most` equal to the piece's size the body is sent once and not
    // repeated.
    const Sent inflated = SendUntilAnswered(
        port,
        Head(port, "POST /api/statements HTTP/1.1",
             "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(bomb.size()) + "\r\n"),
        bomb, bomb.size());
    EXPECT_EQ(StatusLine(inflated.Answer).rfind("HTTP/1.1 413", 0), 0u)
        << StatusLine(inflated.Answer);
    EXPECT_EQ(studio.Document->Scenario(), "");
}

// The body is read through one receiver, which the library would not call for a form.
TEST(StudioLimits, AFormBodyIsRefused) {
    ServedStudio studio;
    httplib::Client client("127.0.0.1", studio.Port);
    const httplib::MultipartFormDataItems form{{"statements", "view main\n", "", ""}};
    const auto answer = client.Post("/api/statements", form);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 415) << answer->body;
    EXPECT_EQ(studio.Document->Scenario(), "");
}

TEST(StudioLimits, AnErrorQuotesOnlyAnExcerptOfWhatWasSent) {
    ServedStudio studio;
    httplib::Client client("127.0.0.1", studio.Port);
    // One word of 1 MiB without a space, so the whole body is the name of an unknown statement.
    // The 400 expected below also needs it to stay within the body limit.
    const std::string word(1 << 20, 'x');
    const auto posted = client.Post("/api/statements", word, "text/plain");
    const auto asked = client.Get(("/api/explain?name=" + std::string(8000, 'y')).c_str());
    // Goes over pointers because an httplib result cannot be copied into the list.
    for (const auto* answer : {&posted, &asked}) {
        ASSERT_TRUE(*answer);
        const std::string error = nlohmann::json::parse((*answer)->body)["error"];
        EXPECT_LT(error.size(), 300u) << error.substr(0, 80);
    }
    EXPECT_EQ(posted->status, 400);
    EXPECT_EQ(nlohmann::json::parse(posted->body)["error"].get<std::string>().rfind(
                  "1:1: error: unknown statement 'xxx", 0),
              0u);
    EXPECT_EQ(asked->status, 404);
}

// Clients that trickle their heads, past the bound on connections, uploads that trickle their
// bodies into every worker a body may take, and clients that keep their connections after
// the answer: the page's reads are still answered within a second each, and every trickling
// client is cut off by the deadline.
TEST(StudioLimits, SlowClientsNeitherStarveTheRestNorStayPastTheirDeadline) {
    StudioOptions options;
    options.Limits.MaxConnections = 16;
    // Longer than the 200 ms between trickled bytes, so no single read times out and only the
    // deadline for the whole request can end these clients.
    options.Limits.ReadTimeout = 1000ms;
    options.Limits.RequestDeadline = 2500ms;
    ServedStudio studio(options);
    const int port = studio.Port;

    std::vector<int> uploads, heads;
    // One upload fewer than there are workers. Each declares 1000 bytes and gets one every 200 ms,
    // which would take about 200 seconds, far past the deadline.
    for (std::size_t i = 0; i + 1 < options.Limits.Workers; ++i) {
        uploads.push_back(Connect(port));
        const std::string head =
            Head(port, "POST /api/statements HTTP/1.1", "Content-Length: 1000\r\n");
        ::send(uploads.back(), head.data(), head.size(), MSG_NOSIGNAL);
    }
    // At least 8 more than the 16 connections allowed. hardware_concurrency may give 0, and then
    // 24 remains.
    const std::size_t slowHeads = std::max(24u, std::thread::hardware_concurrency() + 4);
    for (std::size_t i = 0; i < slowHeads; ++i) {
        heads.push_back(Connect(port));
        // No blank line follows, here or from the trickling thread, so this head never becomes
        // complete.
        const std::string line = "GET /api/diagram HTTP/1.1\r\n";
        ::send(heads.back(), line.data(), line.size(), MSG_NOSIGNAL);
    }
    // Clients that take no answer and keep their connections.
    std::vector<int> keepers;
    for (std::size_t i = 0; i < 2 * options.Limits.Workers; ++i) {
        keepers.push_back(Connect(port));
        const std::string request = Head(port, "GET /api/diagram HTTP/1.1", "");
        ::send(keepers.back(), request.data(), request.size(), MSG_NOSIGNAL);
    }
    std::atomic<bool> trickling{true};
    std::thread trickle([&] {
        while (trickling) {
            // An upload stops once it is answered, as a client that reads its answer would.
            for (int socket : uploads) {
                // A poll with no wait only asks whether an answer is there. It is not read here
                // but left in the socket for the check further down.
                pollfd answered{socket, POLLIN, 0};
                if (::poll(&answered, 1, 0) == 0)
                    ::send(socket, "#", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            }
            for (int socket : heads)
                ::send(socket, "X-Slow: 1\r\n", 11, MSG_NOSIGNAL | MSG_DONTWAIT);
            std::this_thread::sleep_for(200ms);
        }
    });

    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(200ms);
        // A new client each round, so every read has to win a connection of its own against the
        // slow ones.
        httplib::Client client("127.0.0.1", port);
        const auto start = Clock::now();
        const auto page = client.Get(i % 2 ? "/" : "/api/diagram");
        const auto took = Clock::now() - start;
        ASSERT_TRUE(page) << "request " << i;
        EXPECT_EQ(page->status, 200);
        EXPECT_LT(took, 1s) << "request " << i;
    }

    // Every trickling client is closed by its deadline, answered 408 or (for the oldest
    // heads) dropped to make room.
    const auto cutOff = Clock::now() + options.Limits.RequestDeadline + 1s;
    for (int socket : uploads) {
        const std::string answer = ReadAnswer(
            socket, std::chrono::duration_cast<std::chrono::milliseconds>(cutOff - Clock::now()));
        EXPECT_EQ(StatusLine(answer).rfind("HTTP/1.1 400", 0), 0u) << StatusLine(answer);
    }
    for (int socket : heads) {
        pollfd closed{socket, POLLIN, 0};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(cutOff - Clock::now());
        // A negative timeout would make poll wait without end, so time already used up counts as
        // 0.
        ASSERT_EQ(::poll(&closed, 1, std::max<int>(0, static_cast<int>(left.count()))), 1);
        const std::string answer = ReadAnswer(socket, 100ms);
        EXPECT_TRUE(answer.empty() || StatusLine(answer) == "HTTP/1.1 408 Request Timeout")
            << StatusLine(answer);
    }
    // The trickle runs until all slow clients have been checked, so none is cut off merely for
    // falling silent. The thread is joined before the sockets are closed, or it could write to a
    // descriptor that is no longer theirs.
    trickling = false;
    trickle.join();
    for (int socket : uploads)
        ::close(socket);
    for (int socket : heads)
        ::close(socket);
    for (int socket : keepers)
        ::close(socket);
}

TEST(StudioLimits, APageMayPostOnlyTheStatementsOfEditing) {
    ServedStudio studio;
    httplib::Client client("127.0.0.1", studio.Port);
    const auto post = [&client](const std::string& lines) {
        return client.Post("/api/statements", lines, "text/plain");
    };
    ASSERT_EQ(post(Shop)->status, 200);
    // The order matters: note is created before it is changed and deleted, undo takes back the
    // deletion and redo repeats it.
    for (const char* edit :
         {"create note type=VELUseCase box=20,40,20,40\n", "modify note by 5,5\n",
          "modify note box=20,50,20,50\n", "delete note\n", "undo\n", "redo\n", "dock main\n",
          "expect father browse shop\n"})
        EXPECT_EQ(post(edit)->status, 200) << edit;
    const std::string scenario = studio.Document->Scenario();

    const char* const refused[] = {
        "fail-allocations after 2", "listener reentrant on", "listener off",
        "publisher null",           "cut-father browse",     "set-destroyed shop true",
        "insert browse into shop",  "begin-move shop",       "drag browse by 1,1"};
    for (const std::string statement : refused) {
        // Refused as text and as JSON, and a declaration before it in the same post is not
        // taken either: the name stays free.
        const std::string lines = "symbol fresh type=VELUseCase box=1,2,1,2\n" + statement + "\n";
        for (const auto& answer :
             {post(lines),
              client.Post("/api/statements", nlohmann::json({{"statements", lines}}).dump(),
                          "application/json")}) {
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->status, 400) << statement;
            // For "cut-father browse" the keyword is "cut-father". The error stands at 2:1 because
            // the declaration of fresh takes the first line.
            const std::string keyword = statement.substr(0, statement.find(' '));
            EXPECT_EQ(nlohmann::json::parse(answer->body)["error"],
                      "2:1: error: '" + keyword +
                          "' is a statement for tests; the studio takes it only when started "
                          "with --allow-test-statements");
        }
    }
    EXPECT_EQ(studio.Document->Scenario(), scenario);
    // Succeeds only if none of the refused posts has declared fresh.
    EXPECT_EQ(post("symbol fresh type=VELUseCase box=1,2,1,2\n")->status, 200);

    StudioOptions allowing;
    allowing.AllowTestStatements = true;
    ServedStudio tests(allowing);
    httplib::Client testClient("127.0.0.1", tests.Port);
    ASSERT_EQ(testClient.Post("/api/statements", Shop, "text/plain")->status, 200);
    // The same statements, now taken one after the other by one studio, so each meets what those
    // before it left. Shop is posted first because several of them name its symbols.
    for (const std::string statement : refused)
        EXPECT_EQ(testClient.Post("/api/statements", statement + "\n", "text/plain")->status, 200)
            << statement;
}

}  // namespace
}  // namespace veldock
