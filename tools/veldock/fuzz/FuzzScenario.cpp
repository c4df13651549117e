// libFuzzer target: arbitrary bytes as a scenario, parsed and, when they parse, run against
// the loaded docking module with every output written. A crash, a sanitizer report or a
// runtime object left alive after the run is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "output/Writers.h"
#include "platform/runtime/Allocator.h"
#include "run/Executor.h"
#include "script/Parser.h"

namespace {

const veldock::ModuleServices* Module = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string error;
    Module = veldock::ModuleServices::Load(error);
    if (!Module) {
        std::fprintf(stderr, "veldock_fuzz: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const veldock::ParseResult parsed = veldock::ParseScript(text);
    if (parsed.Error)
        return 0;
    const std::int64_t live = VELAllocator::LiveObjects();
    {
        std::ostringstream diagnostics;
        std::ostringstream events;
        veldock::RunSettings settings;
        settings.Diagnostics = &diagnostics;
        settings.EventOutput = &events;
        veldock::Executor executor(*Module, "fuzz.dock", settings);
        executor.Run(parsed.Program);
        const std::vector<veldock::FileSnapshot> snapshots{executor.Snapshot()};
        std::ostringstream sink;
        veldock::WriteTree(snapshots, sink);
        veldock::WriteSvg(snapshots, sink);
        veldock::WriteJson(snapshots, sink);
    }
    if (VELAllocator::LiveObjects() != live) {
        std::fprintf(stderr, "veldock_fuzz: %lld runtime object(s) left alive\n",
                     static_cast<long long>(VELAllocator::LiveObjects() - live));
        std::abort();
    }
    return 0;
}
