// Runs a parsed scenario against the in-memory host and the loaded docking module.
//
// One Executor runs one file in a world of its own: a fresh document, the publisher in its
// default mode with the host's move listener subscribed, and the console's event log. Each
// statement goes to the part that runs it: the host driver builds or changes the host's
// diagram, the module caller calls the module the way an editor does, the expectation checker
// checks an expectation. A failed expectation or a statement that cannot run is reported as
// one line on the diagnostics stream and the run goes on. The destructor puts the publisher
// back as it found it and releases every object of the run.
//
//   Executor executor(*module, "a.dock", settings);
//   int failures = executor.Run(parsed.Program.Statements);
//   FileSnapshot snapshot = executor.Snapshot();
#pragma once

#include <functional>
#include <ostream>
#include <span>
#include <string>

#include "output/Snapshot.h"
#include "run/EventLog.h"
#include "run/ExpectationChecker.h"
#include "run/HostDriver.h"
#include "run/HostWorld.h"
#include "run/ModuleCaller.h"
#include "run/ModuleServices.h"
#include "run/Progress.h"
#include "run/ResultRecord.h"
#include "run/RunDiagnostics.h"
#include "script/Ast.h"

namespace veldock {

struct RunSettings {
    std::ostream* Diagnostics = nullptr;  // failures and run-time errors
    std::ostream* EventOutput = nullptr;  // set: every event is printed as published
    Progress* Reporter = nullptr;         // set: long runs report how far they are
    // Unset, an exception thrown by a statement is reported as an error and the run goes on;
    // set (the fuzz target), it leaves Run for the caller to see.
    bool LetExceptionsThrough = false;
    // Set: called after every statement with the run's document (the fuzz target checks the
    // docking invariants there).
    std::function<void(const Statement&, VELDifDocument&)> AfterStatement;
};

class Executor {
public:
    Executor(const ModuleServices& module, std::string file, const RunSettings& settings);
    Executor(const Executor&) = delete;
    Executor& operator=(const Executor&) = delete;
    ~Executor();

    // What one statement did: ran (Done), failed its expectation, could not run (Error), or
    // let an exception out of the host or the module (Threw, reported as an error too).
    enum class Outcome { Done, Failed, Error, Threw };

    // The number of failed expectations and statements that could not run.
    int Run(std::span<const Statement> statements);
    // The same for a script in parts (ParseScriptInParts), each handed to `ran` once it has
    // run, to be let go there: a large file then never holds all its statements and all its
    // objects at once.
    int Run(std::span<Script> parts, const std::function<void(Script&)>& ran);
    // One statement of a program that makes its statements as it goes (the random host runs).
    Outcome RunStatement(const Statement& statement);
    // The host's objects of the run, by the names the statements gave them.
    const HostWorld& Host() const noexcept { return World; }
    int ExpectationCount() const noexcept { return Checks.Count(); }
    int FailedCount() const noexcept { return Diagnostics.FailedCount(); }
    int ErrorCount() const noexcept { return Diagnostics.ErrorCount(); }
    // The result code of the last module call or undoable edit.
    HRESULT LastResultCode() const noexcept { return Results.Last(); }
    // Every event published so far, without asking the module; null when the log could not
    // be made.
    const EventLog* Events() const noexcept { return Log; }
    // The final docking trees, geometry and event log. Asking the module for the trees may
    // run refreshes that publish events of their own.
    FileSnapshot Snapshot();

private:
    // Puts the publisher in its default mode and subscribes the run's event log (null when it
    // could not be made).
    EventLog* StartEventLog();
    void ShowEvent(const std::string& event);
    // False, with the error reported, when the host gave no document or event log to run in.
    bool CanRun() const;
    // Runs the statements, done of total run before them.
    void RunEach(std::span<const Statement> statements, std::size_t done, std::size_t total);
    // The number of failed expectations and statements that could not run, at the end.
    int Finish();
    void Execute(const Statement& statement);
    // The first name the statement uses whose object the host could not make; null when none.
    const std::string* UnmadeName(const Statement& statement) const;

    std::string File;
    RunSettings Settings;
    HostWorld World;
    EventLog* Log = nullptr;
    RunDiagnostics Diagnostics;
    ResultRecord Results;
    HostDriver Driver;
    ModuleCaller Calls;
    ExpectationChecker Checks;
};

}  // namespace veldock
