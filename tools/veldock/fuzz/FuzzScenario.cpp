// libFuzzer target: arbitrary bytes as a scenario, parsed and, when they parse, run against
// the loaded docking module with every output written. After every statement the invariant
// checker reads the docking tree of the run's document, until the host itself cuts a father
// link. A crash, a sanitizer report, an exception that leaves a statement, a broken invariant
// or a runtime object left alive after the run is a finding: the target aborts with a message
// naming it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>
#include <string_view>

#include "output/Writers.h"
#include "platform/host/UndoSession.h"
#include "platform/runtime/Allocator.h"
#include "run/Executor.h"
#include "script/Parser.h"
#include "tests/support/InvariantChecker.h"

namespace {

const veldock::ModuleServices* Module = nullptr;

[[noreturn]] void Finding(const std::string& what) {
    std::fprintf(stderr, "veldock_fuzz: %s\n", what.c_str());
    std::abort();
}

// The checker of one run. A symbol that the scenario deleted stays alive in the undo session,
// and the console does not track which step holds it: while the session has steps, an object
// out of every view counts as held by one.
VELInvariantChecker MakeChecker(VELDifDocument& document) {
    VELInvariantChecker::Hooks hooks;
    hooks.HeldByUndo = [&document](const VELBaseUnknown*) {
        const VELOmbUndoSession& session = document.GetUndoSession();
        return session.IsEditOpen() || session.UndoStepCount() + session.RedoStepCount() > 0;
    };
    return VELInvariantChecker(hooks);
}

// Set once an input's host cuts a father link itself: from then on the tree is broken by the
// host, not by the module, and only crashes, exceptions and leaks count as findings.
bool HostBrokeTheTree = false;

void CheckInvariants(const veldock::Statement& statement, VELDifDocument& document) {
    if (statement.Kind == veldock::Op::CutFather)
        HostBrokeTheTree = true;
    if (HostBrokeTheTree)
        return;
    VELInvariantChecker checker = MakeChecker(document);
    const auto violations = checker.Check(document);
    if (!violations.empty())
        Finding("broken invariant after the statement of line " +
                std::to_string(statement.Pos.Line) + ":\n" +
                VELInvariantChecker::Format(violations));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string error;
    Module = veldock::ModuleServices::Load(error);
    if (!Module)
        Finding(error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const veldock::ParseResult parsed = veldock::ParseScript(text);
    if (parsed.Error)
        return 0;
    const std::int64_t live = VELAllocator::LiveObjects();
    HostBrokeTheTree = false;
    try {
        std::ostringstream diagnostics;
        std::ostringstream events;
        veldock::RunSettings settings;
        settings.Diagnostics = &diagnostics;
        settings.EventOutput = &events;
        settings.LetExceptionsThrough = true;
        settings.AfterStatement = &CheckInvariants;
        veldock::Executor executor(*Module, "fuzz.dock", settings);
        executor.Run(parsed.Program.Statements);
        const std::vector<veldock::FileSnapshot> snapshots{executor.Snapshot()};
        std::ostringstream sink;
        veldock::WriteTree(snapshots, sink);
        veldock::WriteSvg(snapshots, sink);
        veldock::WriteJson(snapshots, sink);
    } catch (const std::exception& thrown) {
        Finding(std::string("an exception reached the fuzz target: ") + thrown.what());
    }
    if (VELAllocator::LiveObjects() != live)
        Finding(std::to_string(VELAllocator::LiveObjects() - live) +
                " runtime object(s) left alive");
    return 0;
}
