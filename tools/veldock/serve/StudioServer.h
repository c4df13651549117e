// The studio's HTTP side: the embedded page and the JSON API over one StudioDocument.
//
//   GET  /                  the single-page editor
//   POST /api/statements    scenario lines (text, JSON {"statements": "..."} or JSON
//                           {"statements": [STATEMENT...]}); 400 with {"error": "..."} and
//                           nothing changed on a syntax error. ?since=N answers the changes
//                           after revision N instead of the whole diagram (docs/scenarios.md)
//   GET  /api/diagram       the diagram now, in the schema of `veldock run --json`, with its
//                           revision
//   GET  /api/scenario      every accepted line, as a .dock file
//   GET  /api/explain?name= why NAME is docked where it is; 404 for an unknown name
//
// Requests run one at a time. A body above MaxBodyBytes is answered 413. A request whose Host
// is not this server's address, or whose Origin is not this server's page, is answered 403, so
// that no other web page (nor a name rebound to this address) can drive the document. No path
// reads or writes a file.
//
//   StudioServer server(document, "127.0.0.1");
//   int port = server.Bind(0);      // -1 when the address cannot be bound
//   server.Listen();                // until Stop() from another thread
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "serve/StudioDocument.h"

namespace httplib {
class Server;
}

namespace veldock {

class StudioServer {
public:
    static constexpr std::size_t MaxBodyBytes = 4 * 1024 * 1024;

    StudioServer(StudioDocument& document, std::string host);
    StudioServer(const StudioServer&) = delete;
    StudioServer& operator=(const StudioServer&) = delete;
    ~StudioServer();

    // Binds the address; port 0 takes a free one. The port bound, or -1.
    int Bind(int port);
    // Serves until Stop(); false when it could not serve.
    bool Listen();
    void Stop();

    // "http://HOST:PORT/", the host bracketed when it is an IPv6 address.
    std::string Url() const;

private:
    void Route();
    bool IsOwnRequest(const std::string& host, const std::string& origin) const;

    StudioDocument& Document;
    std::string Host;
    int Port = -1;
    std::vector<std::string> OwnHosts;  // "HOST:PORT" spellings that name this server
    std::mutex Lock;
    std::unique_ptr<httplib::Server> Http;
};

// Whether an address names only this machine.
bool IsLoopbackAddress(const std::string& host);

}  // namespace veldock
