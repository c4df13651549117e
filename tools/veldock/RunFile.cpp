#include "RunFile.h"

#include <iostream>
#include <set>
#include <utility>
#include <vector>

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

// A part holds this many lines: a million-line file lets go of its statements as it runs.
constexpr std::size_t LinesPerPart = 1 << 12;

// What parses but is likely a mistake: a late type nobody knows (the symbol then docks
// nothing and is docked nowhere) and a box whose minimum exceeds its maximum.
int Warn(const std::vector<Script>& parts, const std::string& name) {
    int warnings = 0;
    const auto warn = [&](const Statement& statement, const std::string& message) {
        std::cerr << name << ":" << statement.Pos.Line << ": warning: " << message << '\n';
        ++warnings;
    };
    for (const Script& part : parts)
        for (const auto& statement : part.Statements) {
            const bool symbol = statement.Kind == Op::DeclareSymbol || statement.Kind == Op::Create;
            if (symbol && !KnownLateTypes.count(statement.Symbol.LateType))
                warn(statement, "unknown late type '" + statement.Symbol.LateType +
                                    "': the module docks nothing of it");
            const bool boxed =
                symbol || statement.Kind == Op::SetBox || statement.Kind == Op::ModifyBox;
            const Box& box = symbol ? statement.Symbol.Bounds : statement.Bounds;
            if (boxed && (box.Min1 > box.Max1 || box.Min2 > box.Max2))
                warn(statement,
                     "the box of '" + statement.Name + "' has a minimum above its maximum");
        }
    return warnings;
}

// Takes the statements that give a symbol a label or file parent out of a part that has run:
// the snapshot reads them at the end.
void KeepFileAttributes(Script& part, Script& kept) {
    for (Statement& statement : part.Statements)
        if (GivesFileAttributes(statement))
            kept.Statements.push_back(std::move(statement));
}

}  // namespace

FileRun RunScenarioText(const ModuleServices& module, const std::string& name, std::string text,
                        const FileRunSettings& settings) {
    FileRun outcome;
    PartedScript parsed = ParseScriptInParts(std::exchange(text, {}), LinesPerPart);
    if (parsed.Error) {
        std::cerr << FormatSyntaxError(name, *parsed.Error) << '\n';
        outcome.ExitCode = 2;
        return outcome;
    }
    if (Warn(parsed.Parts, name) > 0 && settings.Strict) {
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
        Script kept;
        executor.Run(parsed.Parts, [&](Script& part) {
            if (settings.Snapshot)
                KeepFileAttributes(part, kept);
            part = {};
        });
        outcome.Expectations = executor.ExpectationCount();
        outcome.Failures = executor.FailedCount();
        outcome.Errors = executor.ErrorCount();
        if (settings.Snapshot) {
            outcome.Snapshot = executor.Snapshot();
            AddFileAttributes(*outcome.Snapshot, kept);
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
