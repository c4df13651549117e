// The studio's HTTP side: the embedded page and the JSON API over one StudioDocument.
//
//   GET  /                  the single-page editor
//   GET  /page/NAME.js      the page's script modules
//   POST /api/statements    scenario lines (text, JSON {"statements": "..."} or JSON
//                           {"statements": [STATEMENT...]}); 400 with {"error": "..."} and
//                           nothing changed on a syntax error or on a statement the studio
//                           does not take. ?since=N answers the changes after revision N
//                           instead of the whole diagram (docs/scenarios.md)
//   GET  /api/diagram       the diagram now, in the schema of `veldock run --json`, with its
//                           revision
//   GET  /api/scenario      every accepted line, as a .dock file
//   GET  /api/explain?name= why NAME is docked where it is; 404 for an unknown name
//
// Requests run one at a time. The limits (HttpLimits.h) bound every request's body, time and
// connection; a body above the limit is answered 413 and not read on, and an error quotes at
// most a short excerpt of what was sent. Only the statements of a person's editing are taken
// (EditingStatements.h) unless the options allow the statements meant for tests. A request
// whose Host is not this server's address, or whose Origin is not this server's page, is
// answered 403, so that no other web page (nor a name rebound to this address) can drive the
// document. No path reads or writes a file.
//
//   StudioServer server(document, "127.0.0.1");
//   int port = server.Bind(0);      // -1 when the address cannot be bound
//   server.Listen();                // until Stop() from another thread
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "serve/HttpLimits.h"
#include "serve/StudioDocument.h"

namespace veldock {

class StudioHttp;

struct StudioOptions {
    HttpLimits Limits;
    // Takes every statement of the language, those meant for tests (fault injection,
    // listeners, raw module calls) included.
    bool AllowTestStatements = false;
};

class StudioServer {
public:
    StudioServer(StudioDocument& document, std::string host, StudioOptions options = {});
    StudioServer(const StudioServer&) = delete;
    StudioServer& operator=(const StudioServer&) = delete;
    ~StudioServer();

    // Binds the address, without letting another socket share the port; port 0 takes a free
    // one. The port bound, or -1.
    int Bind(int port);
    // Serves until Stop(); false when it could not serve.
    bool Listen();
    void Stop();

    // "http://HOST:PORT/", the host bracketed when it is an IPv6 address.
    std::string Url() const;

private:
    void Route();
    void RouteStatements();
    bool IsOwnRequest(const std::string& host, const std::string& origin) const;

    StudioDocument& Document;
    std::string Host;
    StudioOptions Options;
    int Port = -1;
    std::vector<std::string> OwnHosts;  // "HOST:PORT" spellings that name this server
    std::mutex Lock;
    std::unique_ptr<StudioHttp> Http;
};

// Whether an address names only this machine.
bool IsLoopbackAddress(const std::string& host);

// Whether another socket listens on the address's port already.
bool IsPortInUse(const std::string& host, int port);

}  // namespace veldock
