// Runs a parsed scenario against the in-memory host and the loaded docking module.
//
// One Executor runs one file in a world of its own: a fresh document, the publisher in its
// default mode with the host's move listener subscribed, and the console's event log. Each
// statement builds or changes the host's diagram, calls the module the way an editor does, or
// checks an expectation. A failed expectation or a statement that cannot run is reported as
// one line on the diagnostics stream and the run goes on. The destructor puts the publisher
// back as it found it and releases every object of the run.
//
//   Executor executor(*module, "a.dock", settings);
//   int failures = executor.Run(parsed.Program);
//   FileSnapshot snapshot = executor.Snapshot();
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <unordered_map>

#include "docking/SymbolDocking.h"
#include "output/Snapshot.h"
#include "run/EventLog.h"
#include "run/HostWorld.h"
#include "run/ModuleServices.h"
#include "run/Progress.h"
#include "run/ReentrantListener.h"
#include "script/Ast.h"
#include "support/protocol/HostProtocol.h"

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
    int Run(const Script& script);
    // One statement of a program that makes its statements as it goes (the random host runs).
    Outcome RunStatement(const Statement& statement);
    // The host's objects of the run, by the names the statements gave them.
    const HostWorld& Host() const noexcept { return World; }
    int ExpectationCount() const noexcept { return Expectations; }
    int FailedCount() const noexcept { return Failures; }
    int ErrorCount() const noexcept { return Errors; }
    // The result code of the last module call or undoable edit.
    HRESULT LastResultCode() const noexcept { return LastResult; }
    // Every event published so far, in the scenario's spelling, without asking the module.
    const std::vector<std::string>& Events() const noexcept {
        static const std::vector<std::string> none;
        return Log ? Log->Events() : none;
    }
    // The final docking trees, geometry and event log. Asking the module for the trees may
    // run refreshes that publish events of their own.
    FileSnapshot Snapshot();

private:
    void Execute(const Statement& statement);
    void Declare(const Statement& statement);
    void HostAction(const Statement& statement);
    void CallModule(const Statement& statement);
    void Edit(const Statement& statement);
    void Check(const Statement& statement);

    // The docking interfaces of a named object; null handles when it has none.
    VELISchSymbolDockingContainer_var ContainerOf(const std::string& name) const;
    VELISchSymbolDockingContainee_var ContaineeOf(const std::string& name) const;
    // The container interface, else the containee one: the object's moves go through it.
    VELHandle<VELISchSymbolDocking> MoverOf(const std::string& name) const;
    VELBaseUnknown_var HostOf(const std::string& name) const;
    VELDifSymbol* SymbolOf(const std::string& name) const;
    VELISchSymbolDockingContainer_var RequireContainer(const Statement& statement,
                                                       const std::string& name);

    void Record(HRESULT result) {
        LastResult = result;
        RefusedTooDeep = RefusedTooDeep || result == VELSchDockingTooDeep;
    }
    void Fail(const Statement& statement, const std::string& what, const std::string& expected,
              const std::string& got);
    void Error(const Statement& statement, const std::string& message);
    void Compare(const Statement& statement, const std::string& what, const std::string& expected,
                 const std::string& got);

    void CheckTree(const Statement& statement);
    void CheckGeometry(const Statement& statement);
    void CheckRecords(const Statement& statement);

    void Dock(const Statement& statement);

    const ModuleServices& Module;
    VELHostProtocol Protocol;
    std::string File;
    RunSettings Settings;
    HostWorld World;
    EventLog* Log = nullptr;
    ReentrantListener* Reentrant = nullptr;
    HRESULT LastResult = 0;
    // The statement under way recorded an insertion that the nesting limit refused.
    bool RefusedTooDeep = false;
    int Failures = 0;
    int Errors = 0;
    int Expectations = 0;
    // The `dock` under way, for the progress line: its label, the reset-coloring events
    // counted before it started, and the number of symbols it docks.
    std::string DockLabel;
    std::uint64_t DockStart = 0;
    std::uint64_t DockTotal = 0;
    // How many PLM calls of each symbol an `expect plm` has seen already.
    std::unordered_map<std::string, std::size_t> PlmSeen;
};

}  // namespace veldock
