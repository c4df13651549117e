#include "serve/StudioServer.h"

#include <algorithm>
#include <charconv>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <optional>

#include "script/StatementJson.h"
#include "serve/StudioFiles.h"

namespace veldock {

namespace {

// With a charset the library leaves answers uncompressed: compressing megabytes of diagram
// costs seconds, and the studio is served on this machine.
constexpr const char* JsonType = "application/json; charset=utf-8";
constexpr const char* JsonPrefix = "application/json";

void ReplyError(httplib::Response& response, int status, const std::string& message) {
    response.status = status;
    response.set_content(nlohmann::json({{"error", message}}).dump(), JsonType);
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
bool StatementsOf(const httplib::Request& request, std::string& text, std::string& error) {
    if (request.get_header_value("Content-Type").rfind(JsonPrefix, 0) != 0) {
        text = request.body;
        return true;
    }
    const auto parsed = nlohmann::json::parse(request.body, nullptr, false);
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

std::string UrlHost(const std::string& host) {
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

}  // namespace

bool IsLoopbackAddress(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

StudioServer::StudioServer(StudioDocument& document, std::string host)
    : Document(document), Host(std::move(host)), Http(std::make_unique<httplib::Server>()) {
    Http->set_payload_max_length(MaxBodyBytes);
    Route();
}

StudioServer::~StudioServer() = default;

int StudioServer::Bind(int port) {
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
    return Port >= 0 && Http->listen_after_bind();
}

void StudioServer::Stop() {
    Http->stop();
}

std::string StudioServer::Url() const {
    return "http://" + UrlHost(Host) + ":" + std::to_string(Port) + "/";
}

bool StudioServer::IsOwnRequest(const std::string& host, const std::string& origin) const {
    const auto own = [this](const std::string& value) {
        return std::find(OwnHosts.begin(), OwnHosts.end(), value) != OwnHosts.end();
    };
    if (!own(host))
        return false;
    // A request without Origin comes from no web page (a script or the address bar).
    return origin.empty() || (origin.rfind("http://", 0) == 0 && own(origin.substr(7)));
}

void StudioServer::Route() {
    Http->set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
            if (IsOwnRequest(request.get_header_value("Host"), request.get_header_value("Origin")))
                return httplib::Server::HandlerResponse::Unhandled;
            ReplyError(response, 403, "this server answers only its own page");
            return httplib::Server::HandlerResponse::Handled;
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
    Http->Post("/api/statements",
               [this](const httplib::Request& request, httplib::Response& response) {
                   std::string text;
                   std::string error;
                   if (!StatementsOf(request, text, error))
                       return ReplyError(response, 400, error);
                   std::optional<std::uint64_t> since;
                   if (request.has_param("since")) {
                       since = RevisionOf(request.get_param_value("since"));
                       if (!since)
                           return ReplyError(response, 400, "since is a revision number");
                   }
                   std::lock_guard<std::mutex> guard(Lock);
                   PostAnswer answer = Document.Post(text, since);
                   if (!answer.Error.empty())
                       return ReplyError(response, 400, answer.Error);
                   response.set_content(std::move(answer.Json), JsonType);
               });
}

}  // namespace veldock
