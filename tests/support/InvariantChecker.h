// VELInvariantChecker: checks, through the docking interfaces a host calls, that the docking
// tree of a document is whole. Every test, the random host runs and the console's fuzz target
// call it after a step; it needs no test framework.
//
// Check() reads every docking link of the document (GetFather, RetrieveAllChildren,
// RetrieveFirstLevelContainers) and reports each broken rule: a containee that its father does
// not list, or that another container lists; a listed child that does not answer its father as
// that container; an object with both interfaces listed in one of its father's lists only; a
// containee-only object among child containers, or a container-only object below a container
// that is not a view; a container inside its own docked subtree; a listed object that lies in
// no view and is held by no pending undo step.
//
// CheckWholeViewDocking(view) and CheckViewUpdate(view) add, after InitializeDockingData of the
// view or UpdateChildren of the view's container, the placement of every plain symbol: where
// the walk down the docked tree ends (the smallest-area enclosing child container at each
// level; equal areas either way), and, where the containers that enclose it are properly
// nested, the smallest of them, computed apart on plain boxes.
//
// A read through the interfaces runs the lazy refresh of data marked stale. The checker reads
// until two passes agree (a refresh clears its mark) and keeps the reads of the first pass
// (Reads()), so that a replay can make the same calls in the same order.
//
//   VELInvariantChecker checker;
//   const auto violations = checker.Check(*doc);
//   EXPECT_TRUE(violations.empty()) << VELInvariantChecker::Format(violations);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/host/DifDocument.h"

class VELInvariantChecker {
public:
    struct Hooks {
        // How an object is named in messages; the late type when not set.
        std::function<std::string(const VELBaseUnknown* host)> Name;
        // A host object that lies in no view but that a pending undo step (done or undone)
        // still holds: it may stay listed. Without the hook, no such object may be listed.
        std::function<bool(const VELBaseUnknown* host)> HeldByUndo;
        // A container whose AboutToBeDestroyed mark is set (it refuses insertions). Without the
        // hook, a container that lies in no view is taken to refuse.
        std::function<bool(const VELBaseUnknown* host)> RefusesInsertion;
        // Docking runs again inside the notifications of the step (a listener that docks the
        // views): a list that has no order by area may have been sorted into another order
        // after a walk passed it. Without the hook, it does not.
        std::function<bool()> DocksInsideNotifications;
    };

    enum class Rule {
        NotListedByFather,    // Object's father (Container) does not list it
        ListedByOther,        // Container lists Object, whose father is another one (Expected)
        ListedTwice,          // Container lists Object twice in one list
        NotAContainee,        // Container lists Object among containees; it answers no containee
        NotAContainer,        // Container lists Object among containers; it answers no container
        OneListOnly,          // Object has both interfaces and only one list of Container has it
        ContainerOnlyDocked,  // Object answers only the container interface, below a non-view
        Cycle,      // Object, a container, lies in its own docked subtree (below Container)
        NotInView,  // Container lists Object, which lies in no view and no undo step
        Misplaced,  // Object's father (Container) is not where placement puts it (Expected)
        Unstable,   // reading the links again keeps changing them
    };

    struct Violation {
        Rule Kind = Rule::Unstable;
        VELBaseUnknown_var Object;  // host objects
        VELBaseUnknown_var Container;
        VELBaseUnknown_var Expected;
        std::string Message;
    };

    // One read of the first pass: GetFather of Object (Father is what it gave) or
    // RetrieveAllChildren of Object without recursion (Children, in order).
    struct Read {
        bool IsFather = true;
        VELBaseUnknown_var Object;
        VELBaseUnknown_var Father;
        std::vector<VELBaseUnknown_var> Children;
    };

    explicit VELInvariantChecker(Hooks hooks = {});

    std::vector<Violation> Check(VELDifDocument& document);
    // Check() and the placement after a whole-view docking, or after an update of the view's
    // container.
    std::vector<Violation> CheckWholeViewDocking(VELDifDocument& document, VELDifView* view);
    std::vector<Violation> CheckViewUpdate(VELDifDocument& document, VELDifView* view);

    const std::vector<Read>& Reads() const noexcept { return FirstPass; }
    std::string NameOf(const VELBaseUnknown* host) const;
    // One line per violation.
    static std::string Format(const std::vector<Violation>& violations);

private:
    enum class Placement { None, WholeView, ViewUpdate };

    std::vector<Violation> Run(VELDifDocument& document, VELDifView* view, Placement placement);

    Hooks Names;
    std::vector<Read> FirstPass;
};
