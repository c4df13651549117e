// Random host runs: seeded random diagrams and random statements of the console's scenario
// language, run through the console's own executor with the invariant checker after every
// statement, so that a failing run is a `.dock` file that `veldock run` replays exactly.
//
// GenerateHostRunDiagram gives the declarations of a diagram; a HostRunGenerator gives one
// statement at a time that makes sense in the run's current state (names that exist, insertion
// only of objects that lie in a view), with stale and wrong-container calls among them. A
// HostRun runs each statement and checks; a statement whose preconditions do not hold in the
// current state (after a shortening dropped what made them hold) is skipped and reported as
// such, so that a shortened sequence never blames the module for a host's misuse.
//
//   HostRun run;
//   HostRunGenerator generator;
//   for (const veldock::Statement& s : GenerateHostRunDiagram(rng)) run.Execute(s);
//   while (run.Execute(generator.Next(rng, run.World())) != HostRunOutcome::Violated) ...
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run/Executor.h"
#include "script/Ast.h"
#include "tests/support/InvariantChecker.h"

using HostRunProgram = std::vector<veldock::Statement>;

HostRunProgram GenerateHostRunDiagram(std::mt19937_64& rng);

// Optional actions and checks. Those that find no fault are on by default (today all of them);
// one that is off is turned on by name in VEL_RELIABILITY_SWITCHES (a comma-separated list,
// docs/reliability.md).
struct HostRunSwitches {
    // A container set (behind the module's back) to a box around a container that encloses
    // it, then inserted from its view.
    bool ReshapeAroundFather = true;
    // Insertions of objects of one view into a container of another, and the check that no
    // container lists an object of another view.
    bool OtherView = true;
    // The host cuts a father link (SetFather with null) while the father still lists the child.
    bool CutFather = true;
    // One statement with the allocator failing from a point on, then the failure cleared.
    bool AllocationFailures = true;
    // A listener that docks every view again from inside each notification, on and off.
    bool ReentrantListener = true;

    static HostRunSwitches FromEnvironment();
    std::string Names() const;
};

class HostRunGenerator {
public:
    explicit HostRunGenerator(HostRunSwitches switches = {}) : Switches(switches) {}

    veldock::Statement Next(std::mt19937_64& rng, const veldock::HostWorld& world);

private:
    veldock::Statement Choose(std::mt19937_64& rng, const veldock::HostWorld& world);
    // The statements of a switched-on action, or none when the state offers no occasion.
    HostRunProgram Switched(std::mt19937_64& rng, const veldock::HostWorld& world);

    HostRunSwitches Switches;
    HostRunProgram Pending;  // the rest of a begin / drag / end of move, or of an action
    int Created = 0;
};

enum class HostRunOutcome { Held, Violated, Threw, Skipped };

// Test-only faults that the runs must report, for the test that a failing run replays.
struct HostRunPlant {
    // A symbol docked in a container that is itself docked below a symbol counts as misplaced:
    // it should lie in its grandfather.
    bool MisplaceGrandchildren = false;
};

class HostRun {
public:
    explicit HostRun(HostRunPlant plant = {}, HostRunSwitches switches = {});
    HostRun(const HostRun&) = delete;
    HostRun& operator=(const HostRun&) = delete;
    ~HostRun();

    // Runs the statement, then the checker (with the placement check after a dock of a view or
    // an update of a view's container). Violations() and Problem() tell what went wrong.
    HostRunOutcome Execute(const veldock::Statement& statement);

    const veldock::HostWorld& World() const noexcept { return Console->Host(); }
    const std::vector<VELInvariantChecker::Violation>& Violations() const noexcept { return Found; }
    const std::string& Problem() const noexcept { return ProblemText; }
    // After a statement: the reads of the checker that may have run a lazy refresh, as
    // `expect` statements that pass when the replay matches, so that a replay makes the same
    // calls.
    const HostRunProgram& RefreshReads() const noexcept { return Reads; }
    // `expect` statements that fail on the violations found.
    HostRunProgram FailingExpectations() const;

private:
    // What the run knows of one undo step: the objects it holds and the docking record it
    // carries (-1 none, else the DockingMementoType), for the checker's hooks.
    struct UndoStep {
        std::set<const VELBaseUnknown*> Objects;
        int DockingKind = -1;
        const VELBaseUnknown* DockingObject = nullptr;
    };

    VELBaseUnknown* HostOf(const std::string& name) const;
    bool Admissible(const veldock::Statement& statement) const;
    void Track(const veldock::Statement& statement, VELBaseUnknown* object, int undoBefore);
    void Recorded(int undoBefore, const VELBaseUnknown* object, int dockingKind);
    void Replayed(const UndoStep& step, bool undo);
    void Check(const veldock::Statement& statement);
    void Plant();
    // The checks of the event stream and of views that the invariants cannot see.
    void CheckQuietInsertion(const veldock::Statement& statement, const VELBaseUnknown* before,
                             std::uint64_t published);
    void CheckSameView();
    // The re-entrant listener is subscribed and notifications reach it.
    bool DocksInsideNotifications() const;
    VELBaseUnknown* FatherOf(const std::string& name) const;
    std::string NameOf(const VELBaseUnknown* host) const;
    std::vector<std::string> Names(const std::vector<VELBaseUnknown_var>& objects) const;

    HostRunPlant Planted;
    HostRunSwitches Switches;
    std::ostringstream Diagnostics;
    std::unique_ptr<veldock::Executor> Console;
    std::vector<UndoStep> History;
    std::size_t Done = 0;
    std::set<const VELBaseUnknown*> MaybeInvalid;
    std::set<const VELBaseUnknown*> Destroyed;
    std::set<const VELBaseUnknown*> Cut;  // father links the host cut
    // The listener that docks every view again inside each notification is subscribed.
    bool ReentrantOn = false;
    std::string MoveOpen;  // the container between its begin-move and end-move
    VELInvariantChecker Checker;
    std::vector<VELInvariantChecker::Violation> Found;
    HostRunProgram Reads;
    std::string ProblemText;
    bool FailingAllocations = false;  // no check runs until the failure is cleared
};
