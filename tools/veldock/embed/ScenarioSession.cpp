#include "embed/ScenarioSession.h"

#include "script/Parser.h"

namespace veldock {
namespace {

bool SessionOpen = false;

}  // namespace

ScenarioSession::ScenarioSession(const ModuleServices& module, std::string name)
    : Name(std::move(name)) {
    if (SessionOpen)
        throw EmbedFailure{
            "another session is open: close it first (one event publisher per process)"};
    RunSettings settings;
    settings.Diagnostics = &Diagnostics;
    Run = std::make_unique<Executor>(module, Name, settings);
    SessionOpen = true;
}

ScenarioSession::~ScenarioSession() {
    Close();
}

void ScenarioSession::Close() {
    if (!Run)
        return;
    Run.reset();
    SessionOpen = false;
}

Executor& ScenarioSession::Require() {
    if (!Run)
        throw EmbedFailure{Name + ": the session is closed"};
    return *Run;
}

void ScenarioSession::Execute(const std::string& text) {
    Executor& executor = Require();
    std::string candidate = Text;
    if (!candidate.empty() && candidate.back() != '\n')
        candidate += '\n';
    candidate += text;
    ParseResult parsed = ParseScript(candidate);
    if (parsed.Error)
        throw EmbedFailure{FormatSyntaxError(Name, *parsed.Error)};
    Text = std::move(candidate);

    Script fresh;
    fresh.Statements.assign(parsed.Program.Statements.begin() +
                                static_cast<std::ptrdiff_t>(Executed),
                            parsed.Program.Statements.end());
    Executed = parsed.Program.Statements.size();
    Program = std::move(parsed.Program);
    Diagnostics.str({});
    const int before = executor.FailedCount() + executor.ErrorCount();
    executor.Run(fresh);
    if (executor.FailedCount() + executor.ErrorCount() == before)
        return;
    std::string message = Diagnostics.str();
    while (!message.empty() && message.back() == '\n')
        message.pop_back();
    throw EmbedFailure{message};
}

FileSnapshot ScenarioSession::Snapshot() {
    FileSnapshot snapshot = Require().Snapshot();
    // Labels and file parents come from the statements, as in the console's outputs.
    AddFileAttributes(snapshot, Program);
    return snapshot;
}

}  // namespace veldock
