// A host run: a diagram and a sequence of host actions, as data that the random generator
// makes, the executor runs against the docking module, and the scenario writer prints in the
// console's language (`veldock run` replays it).
//
// Each Step is one statement of that language; the executor runs it the way the console does
// (the handles it makes, the interfaces it calls, the host protocol of create, delete and
// modify) and then runs the invariant checker. A step whose preconditions do not hold in the
// current state (a name not created yet, an object in no view offered for insertion) is
// skipped and reported as such, so that a shortened sequence never blames the module for a
// host's misuse.
//
//   HostRunDiagram diagram = GenerateHostRunDiagram(rng);
//   HostRunExecutor run(diagram);
//   for (const HostRunStep& step : steps)
//       if (run.Execute(step) != HostRunOutcome::Held) break;
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/host/DifDocument.h"
#include "tests/support/InvariantChecker.h"

struct HostRunSymbol {
    std::string Name;
    std::string LateType;
    VELDifBox Box;
    std::string View;
    bool Schematic = false;
    VELSchTraits Traits;
};

struct HostRunRoute {
    std::string Name;
    std::string Start;  // a port or a route; empty for none
    std::string End;
    std::vector<VELMathPoint2D> Points;
};

struct HostRunDiagram {
    std::vector<std::pair<std::string, std::string>> Views;  // name, late type
    std::vector<HostRunSymbol> Symbols;
    std::vector<std::pair<std::string, std::string>> Ports;  // name, symbol
    std::vector<HostRunRoute> Routes;
    std::vector<std::pair<std::string, std::string>> Attachments;  // moved one, mover
};

enum class HostRunOp {
    Dock,
    DockList,
    Insert,
    Remove,
    UpdateChildren,
    UpdateFather,
    Invalidate,
    OnRemove,
    SetDestroyed,
    BeginMove,
    Move,
    EndMoveUpdate,
    EndMoveBy,
    Memento,
    Create,
    Delete,
    ModifyBox,
    ModifyBy,
    Undo,
    Redo,
    Publisher,
    Listener,
    Drag,
    SetBox,
};

struct HostRunStep {
    HostRunOp Op = HostRunOp::Undo;
    std::string Name;   // the object, or the view of a dock
    std::string Other;  // the container of insert / remove
    std::vector<std::string> List;
    double Dx = 0.0;
    double Dy = 0.0;
    VELDifBox Box;
    bool Flag = false;
    int Integer = 0;        // memento type; publisher 0 on, 1 off, 2 null
    HostRunSymbol Created;  // for Create
};

enum class HostRunOutcome { Held, Violated, Threw, Skipped };

// The statement of the step, as `veldock run` reads it.
std::string HostRunStatement(const HostRunStep& step);
// The declarations of the diagram, one statement a line.
std::string HostRunDeclarations(const HostRunDiagram& diagram);

HostRunDiagram GenerateHostRunDiagram(std::mt19937_64& rng);

class HostRunExecutor {
public:
    explicit HostRunExecutor(const HostRunDiagram& diagram);
    HostRunExecutor(const HostRunExecutor&) = delete;
    HostRunExecutor& operator=(const HostRunExecutor&) = delete;
    ~HostRunExecutor();

    // Runs the step, then the checker (with the placement check after a dock of a view or an
    // update of a view's container). Violations() and Problem() tell what went wrong.
    HostRunOutcome Execute(const HostRunStep& step);

    // A random step that makes sense in the current state (names that exist; insertion only
    // of objects that lie in a view), with stale and wrong-container calls among them.
    HostRunStep RandomStep(std::mt19937_64& rng);

    const std::vector<VELInvariantChecker::Violation>& Violations() const noexcept { return Found; }
    const std::string& Problem() const noexcept { return ProblemText; }
    // After a step: the reads of the checker that may have run a lazy refresh, as `expect`
    // statements that pass when the replay matches, so that a replay makes the same calls.
    const std::vector<std::string>& RefreshReads() const noexcept { return Reads; }
    // `expect` statements that fail on the violations found, with a comment line each.
    std::vector<std::string> FailingExpectations() const;

    std::string NameOf(const VELBaseUnknown* host) const;
    bool IsContainer(const std::string& name) const;

private:
    // What the executor knows of one undo step: the objects it holds and the docking record
    // it carries (-1 none, else the DockingMementoType), for the checker's hooks.
    struct UndoStep {
        std::set<const VELBaseUnknown*> Objects;
        int DockingKind = -1;
        const VELBaseUnknown* DockingObject = nullptr;
    };

    VELBaseUnknown* HostOf(const std::string& name) const;
    VELDifSymbol* SymbolOf(const std::string& name) const;
    VELDifView* ViewOf(const std::string& name) const;
    bool LiesInView(const std::string& name) const;
    void Remember(const std::string& name, VELBaseUnknown* host);
    HostRunOutcome Run(const HostRunStep& step);
    void Recorded(int undoBefore, const VELBaseUnknown* object, int dockingKind);
    void Replayed(const UndoStep& step, bool undo);
    void Check(const HostRunStep& step);
    std::string ChildrenNames(const std::vector<VELBaseUnknown_var>& children) const;

    VELDifDocument* Document = nullptr;
    VELDifView* CurrentView = nullptr;
    std::map<std::string, VELBaseUnknown*> Objects;
    std::map<const VELBaseUnknown*, std::string> Names;
    std::vector<std::string> SymbolNames;
    std::vector<std::string> ViewNames;
    std::vector<UndoStep> History;
    std::size_t Done = 0;
    std::set<const VELBaseUnknown*> MaybeInvalid;
    std::set<const VELBaseUnknown*> Destroyed;
    int Created = 0;
    std::vector<HostRunStep> Pending;  // the rest of a begin / drag / end of move
    VELInvariantChecker Checker;
    std::vector<VELInvariantChecker::Violation> Found;
    std::vector<std::string> Reads;
    std::string ProblemText;
};
