#include "RunFile.h"

#include <iostream>
#include <set>
#include <utility>

#include "platform/runtime/Allocator.h"
#include "run/Executor.h"
#include "script/Parser.h"

namespace veldock {
namespace {

// The symbol late types the host and the module know.
const std::set<std::string, std::less<>> KnownLateTypes = {
    "VELUseCase",        "VELUseCaseSystem",   "VELSchSymbolInstance",  "VELSMState",
    "VELSMInitialState", "VELSMFinalState",    "VELSMSubMachineState",  "VELSMCompositeState",
    "VELSMHistoryState", "VELSMJunctionState", "VELSMDeepHistoryState", "VELSMTerminateState",
    "VELSMBlankRegion",
};

// What parses but is likely a mistake: a late type nobody knows (the symbol then docks
// nothing and is docked nowhere) and a box whose minimum exceeds its maximum.
int Warn(const Script& script, const std::string& name) {
    int warnings = 0;
    const auto warn = [&](const Statement& statement, const std::string& message) {
        std::cerr << name << ":" << statement.Pos.Line << ": warning: " << message << '\n';
        ++warnings;
    };
    for (const auto& statement : script.Statements) {
        const bool symbol = statement.Kind == Op::DeclareSymbol || statement.Kind == Op::Create;
        if (symbol && !KnownLateTypes.count(statement.Symbol.LateType))
            warn(statement, "unknown late type '" + statement.Symbol.LateType +
                                "': the module docks nothing of it");
        const bool boxed =
            symbol || statement.Kind == Op::SetBox || statement.Kind == Op::ModifyBox;
        const Box& box = symbol ? statement.Symbol.Bounds : statement.Bounds;
        if (boxed && (box.Min1 > box.Max1 || box.Min2 > box.Max2))
            warn(statement, "the box of '" + statement.Name + "' has a minimum above its maximum");
    }
    return warnings;
}

}  // namespace

FileRun RunScenarioText(const ModuleServices& module, const std::string& name, std::string text,
                        const FileRunSettings& settings) {
    FileRun outcome;
    const ParseResult parsed = ParseScript(std::exchange(text, {}));
    if (parsed.Error) {
        std::cerr << FormatSyntaxError(name, *parsed.Error) << '\n';
        outcome.ExitCode = 2;
        return outcome;
    }
    if (Warn(parsed.Program, name) > 0 && settings.Strict) {
        std::cerr << name << ": error: warnings are errors with --strict; nothing ran\n";
        outcome.ExitCode = 2;
        return outcome;
    }
    const std::int64_t liveBefore = VELAllocator::LiveObjects();
    {
        RunSettings run;
        run.Diagnostics = &std::cerr;
        run.EventOutput = settings.Events ? &std::cout : nullptr;
        run.Reporter = settings.Reporter;
        Executor executor(module, name, run);
        executor.Run(parsed.Program.Statements);
        outcome.Expectations = executor.ExpectationCount();
        outcome.Failures = executor.FailedCount();
        outcome.Errors = executor.ErrorCount();
        if (settings.Snapshot) {
            outcome.Snapshot = executor.Snapshot();
            AddFileAttributes(*outcome.Snapshot, parsed.Program);
        }
    }
    const std::int64_t leaked = VELAllocator::LiveObjects() - liveBefore;
    if (leaked != 0) {
        std::cerr << name << ": error: " << leaked << " runtime object(s) left alive by the run\n";
        ++outcome.Errors;
    }
    outcome.ExitCode = outcome.Failures + outcome.Errors ? 1 : 0;
    return outcome;
}

}  // namespace veldock
