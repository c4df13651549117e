// The statements that build or change the host's diagram, run the way an editor runs them:
// declarations, host actions (drags, box changes, the publisher and its listeners, allocation
// failures, a father link cut by the host) and the undoable host edits, which go through the
// host's docking protocol.
//
// It owns the run's re-entrant listener, subscribed while a `listener reentrant on` holds, and
// releases it when it ends. A statement that cannot run is reported on the run's diagnostics.
//
//   HostDriver driver(world, module, diagnostics, results);
//   driver.Declare(statement);   // view, symbol, port, route, attach
//   driver.Edit(statement);      // create, delete, modify, undo, redo
#pragma once

#include "run/HostWorld.h"
#include "run/ModuleServices.h"
#include "run/ReentrantListener.h"
#include "run/ResultRecord.h"
#include "run/RunDiagnostics.h"
#include "script/Ast.h"
#include "support/protocol/HostProtocol.h"

namespace veldock {

class HostDriver {
public:
    HostDriver(HostWorld& world, const ModuleServices& module, RunDiagnostics& diagnostics,
               ResultRecord& results);
    HostDriver(const HostDriver&) = delete;
    HostDriver& operator=(const HostDriver&) = delete;
    ~HostDriver();

    void Declare(const Statement& statement);
    void Act(const Statement& statement);
    // Records the result code of each edit.
    void Edit(const Statement& statement);

private:
    void DeclareRoute(const Statement& statement);
    void SetListener(const Statement& statement);
    void Create(const Statement& statement);

    HostWorld& World;
    VELHostProtocol Protocol;
    RunDiagnostics& Diagnostics;
    ResultRecord& Results;
    ReentrantListener* Reentrant = nullptr;
};

}  // namespace veldock
