#include "embed/ScenarioSession.h"

#include <algorithm>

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
    // Only the new text is parsed, in the context of the statements before it, so that a call
    // costs what its statements cost however long the transcript is; its lines are counted on
    // from the transcript's.
    const std::string separator = !Text.empty() && Text.back() != '\n' ? "\n" : "";
    const int linesBefore = Lines + (separator.empty() ? 0 : 1);
    ParseResult parsed = Parser.Parse(text);
    if (parsed.Error) {
        SyntaxError error = *parsed.Error;
        error.Pos.Line += linesBefore;
        throw EmbedFailure{FormatSyntaxError(Name, error)};
    }
    Text += separator + text;
    Lines = linesBefore + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    for (Statement& statement : parsed.Program.Statements)
        statement.Pos.Line += linesBefore;

    Diagnostics.str({});
    const int before = executor.FailedCount() + executor.ErrorCount();
    executor.Run(parsed.Program.Statements);
    for (Statement& statement : parsed.Program.Statements)
        Program.Statements.push_back(std::move(statement));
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
