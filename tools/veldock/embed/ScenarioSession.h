// One scenario session for a host that embeds the console's executor (the Python and the
// JavaScript packages): a host document with the docking module loaded, driven statement by
// statement. Every call appends statements to the session's transcript and runs them with the
// console's executor, so a session behaves exactly as a `.dock` file of the same statements
// would, and its transcript replays in `veldock run`.
//
// The host's event publisher is one per process, and an executor takes it over for its life:
// one session is open at a time.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "embed/Failure.h"
#include "output/Snapshot.h"
#include "run/Executor.h"
#include "script/Parser.h"

namespace veldock {

class ScenarioSession {
public:
    // Throws EmbedFailure when another session is open.
    ScenarioSession(const ModuleServices& module, std::string name);
    ScenarioSession(const ScenarioSession&) = delete;
    ScenarioSession& operator=(const ScenarioSession&) = delete;
    ~ScenarioSession();

    // Runs the statements; a syntax error runs none of them and leaves the transcript as it
    // was. A failed expectation or a statement that could not run throws after the rest ran.
    void Execute(const std::string& text);
    void Close();
    bool IsOpen() const noexcept { return Run != nullptr; }

    const std::string& Transcript() const noexcept { return Text; }
    FileSnapshot Snapshot();

private:
    Executor& Require();

    std::string Name;
    std::string Text;
    int Lines = 0;   // the newlines in Text
    Script Program;  // the statements of Text, for the labels and file parents of a snapshot
    ScriptParser Parser;
    std::ostringstream Diagnostics;
    std::unique_ptr<Executor> Run;
};

}  // namespace veldock
