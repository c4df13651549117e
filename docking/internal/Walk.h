// VELSchDockingWalkStep: one container's step on a walk down the docked tree, and
// VELSchDockingReadAsIs: a scope in which the docking data is read without its lazy refresh.
//
// The insertion, the listing of all children and the two halves of a move walk the tree by
// calling the same operation on each child container. A step is made at the start of that
// operation; the caller hands its step down to the one child it calls, so that the child's
// step continues the same walk one level deeper. Any other call starts a walk of its own
// (the refreshes inside a walk do so, and may pass through the containers above). A step is
// not entered when its container is on the same walk already, so a cycle in the lists is
// never followed twice, nor when it lies VELSchDockingMaxNesting levels below the walk's start.
//
//   VELSchDockingWalkStep step(VELSchDockingWalkKind::Listing, GetImpl(0), OnWalk);
//   if (!step.Entered())
//       return;
//   step.HandDown(child->GetImpl(0), [&] { child->RetrieveAllChildren(out, VELTrue); });
#pragma once

#include <utility>

#include "docking/SymbolDocking.h"

enum class VELSchDockingWalkKind { Insertion, Listing, MoveStart, MoveEnd };

// Where a container keeps, for each kind, the walk it is on (null when none).
using VELSchDockingWalkMarks = const void* [4];

class VELSchDockingWalkStep {
public:
    VELSchDockingWalkStep(VELSchDockingWalkKind kind, const VELBaseUnknown* container,
                          VELSchDockingWalkMarks& marks);
    VELSchDockingWalkStep(const VELSchDockingWalkStep&) = delete;
    VELSchDockingWalkStep& operator=(const VELSchDockingWalkStep&) = delete;
    ~VELSchDockingWalkStep();

    // False when the walk goes no further here: a cycle, or the nesting limit.
    bool Entered() const noexcept { return Mark != nullptr; }
    bool TooDeep() const noexcept { return BeyondLimit; }

    // Refuses the whole walk: every step above ends with `code` instead of going on.
    void Refuse(HRESULT code) noexcept { Root->RefusalCode = code; }
    bool Refused() const noexcept { return Root->RefusalCode != S_OK; }
    HRESULT Refusal() const noexcept { return Root->RefusalCode; }

    // Notes that the walk docks an object that was never offered before, so that no list can
    // hold it yet.
    void NoteNewObject() noexcept { Root->NewObjectSeen = true; }
    bool NewObject() const noexcept { return Root->NewObjectSeen; }

    // Makes `call` the next level of this walk when it reaches the child container `child`.
    template <class Call> decltype(auto) HandDown(const VELBaseUnknown* child, Call&& call) {
        const Handoff handoff(*this, child);
        return std::forward<Call>(call)();
    }

private:
    class Handoff {
    public:
        Handoff(VELSchDockingWalkStep& step, const VELBaseUnknown* child);
        Handoff(const Handoff&) = delete;
        Handoff& operator=(const Handoff&) = delete;
        ~Handoff();

    private:
        VELSchDockingWalkKind Kind;
    };

    VELSchDockingWalkKind Kind;
    VELSchDockingWalkStep* Root = this;
    int Level = 0;
    const void** Mark = nullptr;
    const void* Saved = nullptr;
    bool BeyondLimit = false;
    HRESULT RefusalCode = S_OK;
    bool NewObjectSeen = false;
};

// While one exists, GetFather, RetrieveAllChildren and RetrieveFirstLevelContainers answer
// from the docking data as it is, without running the refresh of stale data.
class VELSchDockingReadAsIs {
public:
    VELSchDockingReadAsIs() noexcept;
    VELSchDockingReadAsIs(const VELSchDockingReadAsIs&) = delete;
    VELSchDockingReadAsIs& operator=(const VELSchDockingReadAsIs&) = delete;
    ~VELSchDockingReadAsIs();

    static bool Active() noexcept;
};
