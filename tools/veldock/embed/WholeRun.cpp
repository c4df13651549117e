/*
 * Runs a scenario text from parse to finished outputs in one call, and turns diagram bytes into
 * such a text. Bad input is thrown as EmbedFailure, while failed expectations and statement errors
 * come back as counts with their diagnostics.
 */
#include "embed/WholeRun.h"

#include <sstream>

#include "import/Diagram.h"
#include "import/Scenario.h"
#include "output/Writers.h"
#include "platform/runtime/Allocator.h"
#include "run/Executor.h"
#include "script/Parser.h"

namespace veldock {
namespace {

// The writers take a list of snapshots, so the single one is wrapped in a list of one.
std::string Written(const FileSnapshot& snapshot,
                    void (*writer)(const std::vector<FileSnapshot>&, std::ostream&)) {
    std::ostringstream out;
    writer({snapshot}, out);
    return out.str();
}

}  // namespace

std::string SnapshotJson(const FileSnapshot& snapshot) {
    return Written(snapshot, WriteJson);
}

std::string SnapshotTree(const FileSnapshot& snapshot) {
    return Written(snapshot, WriteTree);
}

WholeRun RunScenarioText(const ModuleServices& module, const std::string& text,
                         const std::string& name) {
    // As the console reads a file: a UTF-8 byte-order mark at the start is no statement.
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    // The whole text is parsed before the executor exists, so a syntax error on the last line
    // means that no statement runs.
    const ParseResult parsed =
        ParseScript(text.starts_with(byteOrderMark) ? text.substr(byteOrderMark.size()) : text);
    if (parsed.Error)
        throw EmbedFailure{FormatSyntaxError(name, *parsed.Error)};
    std::ostringstream diagnostics;
    WholeRun out;
    // Taken before the executor is built and compared after the block below has destroyed it, so
    // objects that were already alive cancel out. With 12 before and 14 after, 2 are reported.
    const std::int64_t liveBefore = VELAllocator::LiveObjects();
    {
        RunSettings settings;
        settings.Diagnostics = &diagnostics;
        Executor executor(module, name, settings);
        executor.Run(parsed.Program.Statements);
        out.Expectations = executor.ExpectationCount();
        out.Failures = executor.FailedCount();
        out.Errors = executor.ErrorCount();
        out.Snapshot = executor.Snapshot();
        AddFileAttributes(out.Snapshot, parsed.Program);
    }
    if (const std::int64_t leaked = VELAllocator::LiveObjects() - liveBefore; leaked != 0) {
        diagnostics << name << ": error: " << leaked
                    << " runtime object(s) left alive by the run\n";
        // Adds one error however many objects are left, and must come before the diagnostics are
        // copied out, or the message would be lost.
        ++out.Errors;
    }
    out.Diagnostics = diagnostics.str();
    out.Json = SnapshotJson(out.Snapshot);
    out.Tree = SnapshotTree(out.Snapshot);
    return out;
}

std::string ScenarioOfDiagram(std::string_view bytes, const std::string& name,
                              const std::string& containers) {
    // The rule is checked first, so an unknown one is reported even when the bytes cannot be read
    // either.
    const auto rule = import::ParseContainerRule(containers);
    if (!rule)
        throw EmbedFailure{"--containers takes nested, state or system, not '" + containers + "'"};
    const import::ImportResult result = import::ReadDiagram(bytes, name);
    if (!result.Error.empty())
        throw EmbedFailure{"cannot import " + name + ": " + result.Error};
    return import::WriteScenario(result.Read, *rule, name).Text;
}

}  // namespace veldock
