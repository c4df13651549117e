#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <iostream>
#include <thread>

#include <nlohmann/json.hpp>

#include "Commands.h"
#include "CommandSupport.h"
#include "script/Numbers.h"
#include "serve/StudioServer.h"

namespace veldock {
namespace {

constexpr int DefaultPort = 8357;
constexpr const char* DefaultHost = "127.0.0.1";
// The view an empty studio starts with.
constexpr const char* EmptyView = "view main\n";

int ServeUsage(const std::string& message) {
    std::cerr << "veldock serve: " << message
              << "\nusage: veldock serve [FILE] [--port N] [--host ADDR]\n";
    return 2;
}

}  // namespace

int ServeCommand(const std::vector<std::string>& arguments) {
    std::string file;
    std::string host = DefaultHost;
    int port = DefaultPort;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--port" || argument == "--host") {
            if (i + 1 >= arguments.size())
                return ServeUsage(argument + " needs a value");
            const std::string& value = arguments[++i];
            if (argument == "--host") {
                host = value;
                continue;
            }
            const auto number = ParseInteger(value);
            if (!number || *number < 0 || *number > 65535)
                return ServeUsage("--port needs a port number from 0 to 65535, got '" + value +
                                  "'");
            port = static_cast<int>(*number);
        } else if (argument.size() > 1 && argument[0] == '-') {
            return ServeUsage("unknown option '" + argument + "'");
        } else if (!file.empty()) {
            return ServeUsage("serves one file");
        } else {
            file = argument;
        }
    }
    std::string text = EmptyView;
    if (!file.empty() && !ReadTextFile(file, text)) {
        std::cerr << "veldock: cannot read " << file << '\n';
        return 2;
    }
    const ModuleServices* module = LoadModule(std::cerr);
    if (!module)
        return 2;

    // The signals wait for one thread of their own; every other thread, the server's
    // included, starts with them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    StudioDocument document(*module);
    const PostAnswer loaded = document.Post(text);
    if (!loaded.Error.empty()) {
        std::cerr << (file.empty() ? "scenario" : file) << ":" << loaded.Error << '\n';
        return 2;
    }
    // What did not hold in the file is reported once, as `veldock run` would.
    const auto outcome = nlohmann::json::parse(loaded.Json);
    for (const char* kind : {"failures", "errors"})
        for (const auto& line : outcome[kind])
            std::cerr << (file.empty() ? "scenario" : file) << ":" << line.get<std::string>()
                      << '\n';
    StudioServer server(document, host);
    if (server.Bind(port) < 0) {
        std::cerr << "veldock: cannot listen on " << host << " port " << port << '\n';
        return 2;
    }
    std::cout << "veldock: serving " << server.Url() << std::endl;
    if (!IsLoopbackAddress(host))
        std::cerr << "veldock: warning: " << host
                  << " is not a loopback address; anyone who can reach it can edit the "
                     "document\n";

    std::atomic<bool> signalled{false};
    std::thread waiter([&server, &stopSignals, &signalled] {
        int received = 0;
        sigwait(&stopSignals, &received);
        signalled = true;
        server.Stop();
    });
    const bool served = server.Listen();
    if (!signalled)
        pthread_kill(waiter.native_handle(), SIGTERM);  // the server stopped on its own
    waiter.join();
    return signalled || served ? 0 : 2;
}

}  // namespace veldock
