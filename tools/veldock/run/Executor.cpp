/*
 * Runs scenario statements in order and counts what went wrong. Both Run overloads check CanRun,
 * reserve room for the declared names, go through RunEach and end in Finish. RunStatement wraps
 * Execute and reads the outcome from the change in the diagnostics counters. Execute stops a
 * statement that uses an unmade name and hands the others to the host driver, the checker or the
 * module caller. The publisher and the allocator's failure setting are shared beyond one Executor,
 * so two of them alive at once would disturb each other.
 */
#include "run/Executor.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/host/SymbolEventPublisher.h"
#include "platform/runtime/Allocator.h"
#include "run/NestingLimit.h"
#include "run/RunSnapshot.h"

namespace veldock {
namespace {

// The statements that give a new name to an object of the host.
bool Declares(Op kind) {
    // Create is an undoable edit but also introduces a name. UnmadeName relies on its being listed
    // here, or it would reject each Create for a name that does not exist yet.
    return kind == Op::DeclareView || kind == Op::DeclareSymbol || kind == Op::DeclarePort ||
           kind == Op::DeclareRoute || kind == Op::Create;
}

std::size_t DeclarationCount(std::span<const Statement> statements) {
    return static_cast<std::size_t>(
        std::count_if(statements.begin(), statements.end(),
                      [](const Statement& statement) { return Declares(statement.Kind); }));
}

}  // namespace

// Members are built in the order of the class, so Settings and World exist when StartEventLog uses
// them, but Calls does not. The printer reaches Calls only when an event arrives, so with a
// reporter set nothing may publish before the constructor is done.
Executor::Executor(const ModuleServices& module, std::string file, const RunSettings& settings)
    : File(std::move(file)), Settings(settings), Log(StartEventLog()),
      Diagnostics(File, Settings.Diagnostics), Driver(World, module, Diagnostics, Results),
      Calls(module, World, Log, Diagnostics, Results), Checks(World, Log, Diagnostics, Results) {}

Executor::~Executor() {
    // An armed allocation failure is lifted first, so that the teardown does not run into it. The
    // log is released here, while the World it refers to still exists.
    VELAllocator::ClearFailure();
    if (Log) {
        VELSchHostEventPublisher::Instance().Unsubscribe(Log);
        Log->Release();
    }
    VELSchHostEventPublisher::Instance().Reset();
}

EventLog* Executor::StartEventLog() {
    VELSchHostEventPublisher::Instance().Reset();
    std::function<void(const std::string&)> printer;
    // With neither an output nor a reporter the printer stays empty, and moves are then not
    // spelled until someone reads them.
    if (Settings.EventOutput || Settings.Reporter)
        printer = [this](const std::string& event) { ShowEvent(event); };
    EventLog* log = new EventLog(World, std::move(printer));
    // A null log is let through here; CanRun later turns the run down because of it.
    if (log)
        VELSchHostEventPublisher::Instance().Subscribe(log);
    return log;
}

void Executor::ShowEvent(const std::string& event) {
    if (Settings.EventOutput)
        *Settings.EventOutput << event << '\n';
    if (Settings.Reporter)
        Calls.ShowDockProgress(*Settings.Reporter);
}

bool Executor::CanRun() const {
    if (World.IsUsable() && Log)
        return true;
    *Settings.Diagnostics << File << ": error: the host could not make its document\n";
    return false;
}

void Executor::RunEach(std::span<const Statement> statements, std::size_t done, std::size_t total) {
    for (std::size_t i = 0; i < statements.size(); ++i) {
        // Reported before the statement runs, so the number is that of finished statements: after
        // a part of 5, the third statement of a part of 10 shows 7 of 15.
        if (Settings.Reporter)
            Settings.Reporter->Update(File + ": statements", done + i, total);
        RunStatement(statements[i]);
    }
}

int Executor::Finish() {
    if (Settings.Reporter)
        Settings.Reporter->Finish();
    return Diagnostics.FailedCount() + Diagnostics.ErrorCount();
}

int Executor::Run(std::span<const Statement> statements) {
    if (!CanRun())
        return 1;
    World.Reserve(DeclarationCount(statements));
    RunEach(statements, 0, statements.size());
    return Finish();
}

int Executor::Run(std::span<Script> parts, const std::function<void(Script&)>& ran) {
    if (!CanRun())
        return 1;
    // Both sums are taken before any part runs, as the callback may empty a part once it is done.
    std::size_t total = 0;
    std::size_t declared = 0;
    for (const Script& part : parts) {
        total += part.Statements.size();
        declared += DeclarationCount(part.Statements);
    }
    World.Reserve(declared);
    std::size_t done = 0;
    for (Script& part : parts) {
        RunEach(part.Statements, done, total);
        // Has to come before the callback, which may drop the statements and leave a size of 0 to
        // add.
        done += part.Statements.size();
        ran(part);
    }
    return Finish();
}

Executor::Outcome Executor::RunStatement(const Statement& statement) {
    // The counters only tell totals, so the values from before the statement are kept to see what
    // this one added.
    const int failures = Diagnostics.FailedCount();
    const int errors = Diagnostics.ErrorCount();
    if (Settings.LetExceptionsThrough) {
        Execute(statement);
    } else {
        try {
            Execute(statement);
        } catch (const std::exception& thrown) {
            Diagnostics.Error(statement, std::string("the statement threw: ") + thrown.what());
            // Leaves before the nesting check and the AfterStatement hook, so neither happens for
            // a statement that threw.
            return Outcome::Threw;
        }
    }
    // Taking the refusal also belongs to this statement alone: it is turned into an error before
    // the counters are compared below.
    if (Results.TakeRefusedTooDeep())
        Diagnostics.Error(statement, NestingLimitMessage(0));
    if (Settings.AfterStatement)
        Settings.AfterStatement(statement, World.Doc());
    // An error outranks a failed expectation when a statement causes both.
    if (Diagnostics.ErrorCount() != errors)
        return Outcome::Error;
    return Diagnostics.FailedCount() != failures ? Outcome::Failed : Outcome::Done;
}

const std::string* Executor::UnmadeName(const Statement& statement) const {
    // An empty name means the statement does not use that field, as in an expectation of no
    // father, and is not an unmade one.
    const auto unmade = [this](const std::string& name) {
        return !name.empty() && !World.Find(name);
    };
    for (const std::string* name : {&statement.Other, &statement.Third})
        if (unmade(*name))
            return name;
    // Other and Third always refer to existing objects, but the Name of a declaration is only
    // about to be made and is left out.
    if (!Declares(statement.Kind) && unmade(statement.Name))
        return &statement.Name;
    for (const auto& name : statement.Names)
        if (unmade(name))
            return &name;
    return nullptr;
}

void Executor::Execute(const Statement& statement) {
    // A name whose object the host could not make (reported where it was declared) stops
    // every later statement that uses it.
    if (const std::string* unmade = UnmadeName(statement)) {
        Diagnostics.Error(statement, "'" + *unmade + "' was not made by the host");
        return;
    }
    switch (statement.Kind) {
    case Op::DeclareView:
    case Op::DeclareSymbol:
    case Op::DeclarePort:
    case Op::DeclareRoute:
    case Op::Attach:
        Driver.Declare(statement);
        return;
    case Op::Drag:
    case Op::SetBox:
    case Op::Publisher:
    case Op::Listener:
    case Op::FailAllocations:
    case Op::CutFather:
        Driver.Act(statement);
        return;
    case Op::Create:
    case Op::Delete:
    case Op::ModifyBox:
    case Op::ModifyBy:
    case Op::Undo:
    case Op::Redo:
        Driver.Edit(statement);
        return;
    case Op::ExpectResult:
    case Op::ExpectFather:
    case Op::ExpectChildren:
    case Op::ExpectDescendants:
    case Op::ExpectContainers:
    case Op::ExpectBox:
    case Op::ExpectPosition:
    case Op::ExpectPoints:
    case Op::ExpectArea:
    case Op::ExpectInitialized:
    case Op::ExpectSuper:
    case Op::ExpectUndoSteps:
    case Op::ExpectEvents:
    case Op::ExpectPlm:
    case Op::ExpectManageUpdate:
        Checks.Check(statement);
        return;
    // Kinds not listed above are taken as module calls, so a new host action or expectation needs
    // its own case.
    default:
        Calls.Call(statement);
        return;
    }
}

FileSnapshot Executor::Snapshot() {
    return SnapshotOfRun(File, World, Log);
}

}  // namespace veldock
