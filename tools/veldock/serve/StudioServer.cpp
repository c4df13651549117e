#include "serve/StudioServer.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <httplib.h>
#include <netdb.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

#include "script/StatementJson.h"
#include "serve/EditingStatements.h"
#include "serve/Reception.h"
#include "serve/StudioFiles.h"

namespace veldock {

// The HTTP library's parsing, routing and writing, on connections that the reception gathers
// and bounds instead of the library's own thread pool.
class StudioHttp final : public httplib::Server {
public:
    explicit StudioHttp(const HttpLimits& limits)
        : Arrivals(limits, [this](ConnectionStream& stream) { Answer(stream); }) {
        new_task_queue = [] { return new InlineQueue; };
    }

    bool Serve() {
        if (!Arrivals.Start())
            return false;
        const bool served = listen_after_bind();
        Arrivals.Stop();
        return served;
    }

private:
    // The accept loop hands each connection on at once; the reception does the waiting.
    struct InlineQueue final : httplib::TaskQueue {
        void enqueue(std::function<void()> task) override { task(); }
        void shutdown() override {}
    };

    bool process_and_close_socket(socket_t socket) override {
        Arrivals.Admit(socket);
        return true;
    }

    void Answer(ConnectionStream& stream) {
        bool closed = false;
        process_request(stream, true, closed, nullptr);
    }

    Reception Arrivals;
};

namespace {

// With a charset the library leaves answers uncompressed: compressing megabytes of diagram
// costs seconds, and the studio is served on this machine.
constexpr const char* JsonType = "application/json; charset=utf-8";
constexpr const char* JsonPrefix = "application/json";
// An error may quote what was sent (a statement, a name); it quotes no more than this.
constexpr std::size_t MaxErrorBytes = 240;

// The message cut to MaxErrorBytes, at the start of a UTF-8 sequence.
std::string Excerpt(const std::string& message) {
    if (message.size() <= MaxErrorBytes)
        return message;
    std::size_t end = MaxErrorBytes;
    while (end > 0 && (static_cast<unsigned char>(message[end]) & 0xC0) == 0x80)
        --end;
    return message.substr(0, end) + "...";
}

void ReplyError(httplib::Response& response, int status, const std::string& message) {
    response.status = status;
    response.set_content(nlohmann::json({{"error", Excerpt(message)}}).dump(), JsonType);
}

// A revision as the client sends it: decimal digits only.
std::optional<std::uint64_t> RevisionOf(const std::string& text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The scenario lines of a post: the body as text, or a JSON body {"statements": "LINES"} or
// {"statements": [STATEMENT...]} (script/StatementJson.h), written by the one writer.
bool StatementsOf(const std::string& type, std::string body, std::string& text,
                  std::string& error) {
    if (type.rfind(JsonPrefix, 0) != 0) {
        text = std::move(body);
        return true;
    }
    const auto parsed = nlohmann::json::parse(body, nullptr, false);
    error = "a JSON body is {\"statements\": \"LINES\"} or {\"statements\": [STATEMENT...]}";
    if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("statements"))
        return false;
    const auto& statements = parsed["statements"];
    if (statements.is_string()) {
        text = statements.get<std::string>();
        return true;
    }
    return statements.is_array() && StatementsText(statements.dump(), text, error);
}

// A colon marks an IPv6 address: "::1" becomes "[::1]", which keeps its colons apart from the one
// before the port.
std::string UrlHost(const std::string& host) {
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

bool ExpectsBody(const httplib::Request& request) {
    return request.method == "POST" || request.method == "PUT" || request.method == "PATCH" ||
           request.method == "DELETE";
}

// The port is this server's alone: another socket may not share it (the library's default
// would let it), and a restart may still bind while old connections linger.
void ListeningOptions(socket_t socket) {
    int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

}  // namespace

bool IsLoopbackAddress(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

bool IsPortInUse(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return false;
    bool inUse = false;
    for (const addrinfo* at = found; at && !inUse; at = at->ai_next) {
        const int probe = socket(at->ai_family, at->ai_socktype, at->ai_protocol);
        if (probe < 0)
            continue;
        ListeningOptions(probe);
        inUse = bind(probe, at->ai_addr, at->ai_addrlen) != 0 && errno == EADDRINUSE;
        close(probe);
    }
    freeaddrinfo(found);
    return inUse;
}

StudioServer::StudioServer(StudioDocument& document, std::string host, StudioOptions options)
    : Document(document), Host(std::move(host)), Options(std::move(options)),
      Http(std::make_unique<StudioHttp>(Options.Limits)) {
    Http->set_socket_options(ListeningOptions);
    Http->set_payload_max_length(Options.Limits.MaxBodyBytes);
    Route();
}

// Defined here because httplib::Server is only forward-declared in the header, and unique_ptr
// needs the complete type to delete it.
StudioServer::~StudioServer() = default;

int StudioServer::Bind(int port) {
    // Both branches leave -1 in Port on failure, which makes Listen return false at once.
    Port = port == 0 ? Http->bind_to_any_port(Host) : (Http->bind_to_port(Host, port) ? port : -1);
    if (Port < 0)
        return -1;
    const std::string suffix = ":" + std::to_string(Port);
    OwnHosts = {UrlHost(Host) + suffix};
    // A browser on this machine may name a loopback server by any loopback spelling.
    if (IsLoopbackAddress(Host))
        for (const char* name : {"localhost", "127.0.0.1", "[::1]"})
            OwnHosts.push_back(name + suffix);
    return Port;
}

bool StudioServer::Listen() {
    return Port >= 0 && Http->Serve();
}

void StudioServer::Stop() {
    Http->stop();
}

// Port is known only after a successful Bind, so call this afterwards.
std::string StudioServer::Url() const {
    return "http://" + UrlHost(Host) + ":" + std::to_string(Port) + "/";
}

bool StudioServer::IsOwnRequest(const std::string& host, const std::string& origin) const {
    const auto own = [this](const std::string& value) {
        return std::find(OwnHosts.begin(), OwnHosts.end(), value) != OwnHosts.end();
    };
    // An absent Host header arrives as an empty string, matches no entry and is refused.
    if (!own(host))
        return false;
    // A request without Origin comes from no web page (a script or the address bar).
    return origin.empty() || (origin.rfind("http://", 0) == 0 && own(origin.substr(7)));
}

void StudioServer::Route() {
    // Runs before any body is read: what is refused here is never read.
    Http->set_pre_routing_handler([this](const httplib::Request& request,
                                         httplib::Response& response) {
        using Outcome = httplib::Server::HandlerResponse;
        if (!IsOwnRequest(request.get_header_value("Host"), request.get_header_value("Origin"))) {
            ReplyError(response, 403, "this server answers only its own page");
            return Outcome::Handled;
        }
        if (ExpectsBody(request) &&
            (request.method != "POST" || request.path != "/api/statements")) {
            ReplyError(response, 404, "no such resource takes a body");
            return Outcome::Handled;
        }
        if (request.get_header_value<std::uint64_t>("Content-Length") >
            Options.Limits.MaxBodyBytes) {
            ReplyError(response, 413, "the body is larger than the limit");
            return Outcome::Handled;
        }
        return Outcome::Unhandled;
    });
    for (std::size_t i = 0; i < StudioFileCount; ++i) {
        const StudioFile& file = StudioFiles[i];
        Http->Get(file.Path, [&file](const httplib::Request&, httplib::Response& response) {
            response.set_content(file.Text, file.Type);
        });
    }
    Http->Get("/api/diagram", [this](const httplib::Request&, httplib::Response& response) {
        std::lock_guard<std::mutex> guard(Lock);
        response.set_content(Document.DiagramJson(), JsonType);
    });
    Http->Get("/api/scenario", [this](const httplib::Request&, httplib::Response& response) {
        std::lock_guard<std::mutex> guard(Lock);
        response.set_header("Content-Disposition", "attachment; filename=\"studio.dock\"");
        response.set_content(Document.Scenario(), "application/octet-stream");
    });
    Http->Get("/api/explain", [this](const httplib::Request& request, httplib::Response& response) {
        const std::string name = request.get_param_value("name");
        std::lock_guard<std::mutex> guard(Lock);
        const std::string answer = Document.ExplainJson(name);
        if (answer.empty())
            return ReplyError(response, 404, "no symbol named '" + name + "'");
        response.set_content(answer, JsonType);
    });
    RouteStatements();
}

void StudioServer::RouteStatements() {
    Http->Post("/api/statements", [this](const httplib::Request& request,
                                         httplib::Response& response,
                                         const httplib::ContentReader& read) {
        if (request.is_multipart_form_data())
            return ReplyError(response, 415, "the body is scenario lines or JSON");
        // The body is taken piece by piece and the reading stops at the limit, however it is
        // sent: the library bounds only a body of declared length.
        std::string body;
        bool tooLarge = false;
        const bool whole = read([&](const char* data, std::size_t size) {
            tooLarge = body.size() + size > Options.Limits.MaxBodyBytes;
            if (!tooLarge)
                body.append(data, size);
            return !tooLarge;
        });
        if (tooLarge)
            return ReplyError(response, 413, "the body is larger than the limit");
        if (!whole)
            return ReplyError(response, 400, "the body did not arrive whole within the limits");
        std::string text;
        std::string error;
        if (!StatementsOf(request.get_header_value("Content-Type"), std::move(body), text, error))
            return ReplyError(response, 400, error);
        std::optional<std::uint64_t> since;
        if (request.has_param("since")) {
            since = RevisionOf(request.get_param_value("since"));
            if (!since)
                return ReplyError(response, 400, "since is a revision number");
        }
        const ScriptParser::StatementFilter refuse =
            Options.AllowTestStatements ? ScriptParser::StatementFilter() : RefuseTestStatement;
        std::lock_guard<std::mutex> guard(Lock);
        PostAnswer answer = Document.Post(text, since, refuse);
        if (!answer.Error.empty())
            return ReplyError(response, 400, answer.Error);
        response.set_content(std::move(answer.Json), JsonType);
    });
}

}  // namespace veldock
