// The statements that call the docking module, each the way an editor makes that call: docking
// a view or a list, insertion and removal, the children and father updates, invalidation,
// moves and mementos. Each call's result code is recorded; a statement whose object answers no
// suitable docking interface is reported on the run's diagnostics instead.
//
// A `dock` of a large view takes long: while it runs, ShowDockProgress draws how many of the
// view's symbols it has docked.
//
//   ModuleCaller calls(module, world, log, diagnostics, results);
//   calls.Call(statement);   // `dock main`, `insert a into sys`, ...
#pragma once

#include <cstdint>
#include <string>

#include "run/EventLog.h"
#include "run/HostWorld.h"
#include "run/ModuleServices.h"
#include "run/Progress.h"
#include "run/ResultRecord.h"
#include "run/RunDiagnostics.h"
#include "script/Ast.h"

namespace veldock {

class ModuleCaller {
public:
    // log, which counts the events a `dock` publishes, may be null when no `dock` runs.
    ModuleCaller(const ModuleServices& module, const HostWorld& world, const EventLog* log,
                 RunDiagnostics& diagnostics, ResultRecord& results)
        : Module(module), World(world), Log(log), Diagnostics(diagnostics), Results(results) {}

    void Call(const Statement& statement);
    // Draws the progress of the `dock` under way; nothing between docks.
    void ShowDockProgress(Progress& progress) const;

private:
    void Dock(const Statement& statement);
    void DockList(const Statement& statement);
    void InvalidateOrRemove(const Statement& statement);
    void Move(const Statement& statement);
    // The container interface of name; null, reported as an error, when it answers none.
    VELISchSymbolDockingContainer_var RequireContainer(const Statement& statement,
                                                       const std::string& name);

    const ModuleServices& Module;
    const HostWorld& World;
    const EventLog* Log;
    RunDiagnostics& Diagnostics;
    ResultRecord& Results;
    // The `dock` under way: its label, the reset-coloring events counted before it started,
    // and the number of symbols it docks (0 when none runs).
    std::string DockLabel;
    std::uint64_t DockStart = 0;
    std::uint64_t DockTotal = 0;
};

}  // namespace veldock
