// A studio served on a free loopback port for the length of a test: one document, its server
// listening on a thread of its own, ready when the constructor returns.
//
//   ServedStudio studio(options);
//   httplib::Client client("127.0.0.1", studio.Port);
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <memory>
#include <thread>

#include "serve/StudioServer.h"

namespace veldock {

class ServedStudio {
public:
    explicit ServedStudio(StudioOptions options = {}) {
        std::string error;
        const ModuleServices* module = ModuleServices::Load(error);
        EXPECT_NE(module, nullptr) << error;
        Document = std::make_unique<StudioDocument>(*module);
        Server = std::make_unique<StudioServer>(*Document, "127.0.0.1", std::move(options));
        Port = Server->Bind(0);
        EXPECT_GT(Port, 0);
        Serving = std::thread([this] { Server->Listen(); });
        httplib::Client client("127.0.0.1", Port);
        while (!client.Get("/api/diagram"))
            std::this_thread::yield();
    }
    ServedStudio(const ServedStudio&) = delete;
    ServedStudio& operator=(const ServedStudio&) = delete;
    ~ServedStudio() {
        Server->Stop();
        Serving.join();
    }

    std::unique_ptr<StudioDocument> Document;
    std::unique_ptr<StudioServer> Server;
    int Port = 0;

private:
    std::thread Serving;
};

}  // namespace veldock
