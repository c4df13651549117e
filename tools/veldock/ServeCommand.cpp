/*
 * Serves one document, from a file or an empty view, until SIGINT or SIGTERM arrives or the server
 * stops by itself. Serve loads the text and the module, blocks the signals, fills the document,
 * binds the port and prints the URL, then stays in Listen. A second thread waits for the signals
 * and stops the server, and two atomic flags tell the threads which side ended first.
 */
#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <pthread.h>
#include <signal.h>
#include <thread>

#include "CommandSupport.h"
#include "Commands.h"
#include "Input.h"
#include "serve/StudioServer.h"

namespace veldock {
namespace {

constexpr int DefaultPort = 8357;
constexpr const char* DefaultHost = "127.0.0.1";
// The view an empty studio starts with.
constexpr const char* EmptyView = "view main\n";

struct ServeArguments {
    std::string File;
    std::string Host = DefaultHost;
    int Port = DefaultPort;
    bool AllowTestStatements = false;
    import::ContainerRule Rule = import::ContainerRule::Nested;
};

int Serve(const ServeArguments& arguments) {
    const std::string& file = arguments.File;
    const std::string& host = arguments.Host;
    const int port = arguments.Port;
    std::string text = EmptyView;
    if (!file.empty()) {
        LoadedInput input;
        std::string error;
        if (!LoadInput(file, arguments.Rule, input, error)) {
            std::cerr << "veldock serve: " << error << '\n';
            return 2;
        }
        text = std::move(input.Scenario);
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
    // New threads inherit this mask, so it must be set before the first one starts; a thread with
    // the signals unblocked could take one, and its default action would end the process without a
    // Stop. A signal sent while the document loads stays pending until the waiter's sigwait takes
    // it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    StudioDocument document(*module);
    const PostAnswer loaded = document.Load(text);
    if (!loaded.Error.empty()) {
        std::cerr << (file.empty() ? "scenario" : file) << ":" << loaded.Error << '\n';
        return 2;
    }
    // What did not hold in the file is reported once, as `veldock run` would.
    const auto outcome = nlohmann::json::parse(loaded.Json);
    // These lines are only reported: a file with a failed expectation is still served, while an
    // Error from Load ends the command.
    for (const char* kind : {"failures", "errors"})
        for (const auto& line : outcome[kind])
            std::cerr << (file.empty() ? "scenario" : file) << ":" << line.get<std::string>()
                      << '\n';
    StudioOptions options;
    options.AllowTestStatements = arguments.AllowTestStatements;
    StudioServer server(document, host, options);
    if (server.Bind(port) < 0) {
        // With port 0 no particular port was asked for, so the hint about one in use is kept for a
        // port that was named.
        if (port != 0 && IsPortInUse(host, port))
            std::cerr << "port " << port << " is in use; --port 0 picks a free one\n";
        else
            std::cerr << "veldock: cannot listen on " << host << " port " << port << '\n';
        return 2;
    }
    // std::endl flushes, so a program reading through a pipe gets this line before Listen blocks.
    std::cout << "veldock: serving " << server.Url() << std::endl;
    if (!IsLoopbackAddress(host))
        std::cerr << "veldock: warning: " << host
                  << " is not a loopback address; anyone who can reach it can edit the "
                     "document\n";

    std::atomic<bool> signalled{false};
    std::atomic<bool> listened{false};
    std::thread waiter([&server, &stopSignals, &signalled, &listened] {
        int received = 0;
        sigwait(&stopSignals, &received);
        // The flag is already set when the main thread sent the SIGTERM only to wake this one, and
        // then there is nothing left to stop.
        if (listened)
            return;
        signalled = true;
        // A stop that arrives before the server has begun to listen is lost: repeat it until
        // the server is done.
        while (!listened) {
            server.Stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const bool served = server.Listen();
    // Must come before the wake-up below. Otherwise the waiter could take that SIGTERM for a real
    // stop and set `signalled`, and a failed Listen would exit with 0.
    listened = true;
    // Without a signal the waiter still sits in sigwait, and join would never return. SIGTERM is
    // blocked in that thread too, so sigwait receives it and the process is not ended.
    if (!signalled)
        pthread_kill(waiter.native_handle(), SIGTERM);  // the server stopped on its own
    // The waiter holds references to the server and to locals of this function, so it has to
    // finish before they are destroyed.
    waiter.join();
    // A requested stop counts as success whatever Listen returned; 2 is left for a server that
    // ended by itself with a failure.
    return signalled || served ? 0 : 2;
}

}  // namespace

void AddServeCommand(CLI::App& app, int& exitCode) {
    auto arguments = std::make_shared<ServeArguments>();
    CLI::App* command = app.add_subcommand(
        "serve",
        "The studio: a page to draw, drag and undo in a browser, on FILE (a scenario or diagram "
        "file) or an empty view. The first line printed is 'veldock: serving URL'; Ctrl-C stops.");
    command->add_option("file", arguments->File, "a scenario or diagram file")->type_name("FILE");
    // capture_default_str takes the value the struct holds at this point, so the help follows
    // DefaultPort, and likewise DefaultHost below.
    command->add_option("--port", arguments->Port, "the port, 0 to 65535; 0 picks a free one")
        ->check(CLI::Validator(CLI::Range(0, 65535)).description(""))
        ->type_name("PORT")
        ->capture_default_str();
    command
        ->add_option("--host", arguments->Host,
                     "the address to listen on (a non-loopback one prints a warning)")
        ->type_name("ADDRESS")
        ->capture_default_str();
    command->add_flag("--allow-test-statements", arguments->AllowTestStatements,
                      "take every statement from the page, those meant for tests (fault "
                      "injection, listeners, raw module calls) included");
    AddContainerRuleOption(*command, arguments->Rule);
    command->callback([arguments, &exitCode] { exitCode = Serve(*arguments); });
}

}  // namespace veldock
