#include <fstream>
#include <iostream>
#include <sstream>

#include "Commands.h"
#include "output/Writers.h"
#include "platform/host/DifDocument.h"
#include "platform/runtime/Allocator.h"
#include "run/Executor.h"
#include "script/Parser.h"

namespace veldock {
namespace {

constexpr const char* TourName = "tour.dock";
constexpr const char* TourSvg = "tour.svg";

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

struct FileOutcome {
    int ExitCode = 0;
    int Expectations = 0;
    int Failures = 0;
    int Errors = 0;
};

FileOutcome RunOne(const ModuleServices& module, const std::string& name, const std::string& text,
                   const RunOptions& options, Progress& progress,
                   std::vector<FileSnapshot>& snapshots) {
    FileOutcome outcome;
    const ParseResult parsed = ParseScript(text);
    if (parsed.Error) {
        std::cerr << FormatSyntaxError(name, *parsed.Error) << '\n';
        outcome.ExitCode = 2;
        return outcome;
    }
    const std::int64_t liveBefore = VELAllocator::LiveObjects();
    {
        RunSettings settings;
        settings.Diagnostics = &std::cerr;
        settings.EventOutput = options.Events ? &std::cout : nullptr;
        settings.Reporter = &progress;
        Executor executor(module, name, settings);
        executor.Run(parsed.Program);
        outcome.Expectations = executor.ExpectationCount();
        outcome.Failures = executor.FailedCount();
        outcome.Errors = executor.ErrorCount();
        if (options.Tree || !options.SvgPath.empty() || !options.JsonPath.empty())
            snapshots.push_back(executor.Snapshot());
    }
    const std::int64_t leaked = VELAllocator::LiveObjects() - liveBefore;
    if (leaked != 0) {
        std::cerr << name << ": error: " << leaked << " runtime object(s) left alive by the run\n";
        ++outcome.Errors;
    }
    outcome.ExitCode = outcome.Failures + outcome.Errors ? 1 : 0;
    return outcome;
}

}  // namespace

int RunCommand(const RunOptions& requested) {
    RunOptions options = requested;
    const bool tour = options.Files.empty();
    if (tour && options.SvgPath.empty())
        options.SvgPath = TourSvg;
    std::string error;
    const ModuleServices* module = ModuleServices::Load(error);
    if (!module) {
        std::cerr << "veldock: " << error << '\n';
        return 2;
    }
    VELDifDocument::SetAnswersGeometryGenerationByDefault(options.IndexedWalk);
    Progress progress = Progress::ForTerminal();
    std::vector<FileSnapshot> snapshots;
    int exitCode = 0;
    int expectations = 0;
    int failures = 0;
    int errors = 0;
    const auto account = [&](const FileOutcome& outcome) {
        exitCode = std::max(exitCode, outcome.ExitCode);
        expectations += outcome.Expectations;
        failures += outcome.Failures;
        errors += outcome.Errors;
    };
    if (tour)
        account(RunOne(*module, TourName, TourScenario, options, progress, snapshots));
    for (const auto& file : options.Files) {
        std::string text;
        if (!ReadFile(file, text)) {
            std::cerr << "veldock: cannot read " << file << '\n';
            exitCode = 2;
            continue;
        }
        account(RunOne(*module, file, text, options, progress, snapshots));
    }
    if (options.Tree)
        WriteTree(snapshots, std::cout);
    if (!options.SvgPath.empty()) {
        if (!WriteToFile(options.SvgPath, snapshots, WriteSvg, error)) {
            std::cerr << "veldock: " << error << '\n';
            exitCode = 2;
        } else if (tour) {
            std::cout << "wrote " << options.SvgPath << '\n';
        }
    }
    if (!options.JsonPath.empty() && !WriteToFile(options.JsonPath, snapshots, WriteJson, error)) {
        std::cerr << "veldock: " << error << '\n';
        exitCode = 2;
    }
    std::cout << "veldock: " << expectations << " expectation(s) checked, " << failures
              << " failed";
    if (errors)
        std::cout << ", " << errors << " statement(s) could not run";
    std::cout << '\n';
    return exitCode;
}

}  // namespace veldock
