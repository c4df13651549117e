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

// A cast of the object that an insertion walk offers, kept by the walk for its steps below.
// The first step keeps its own answer, which its handle holds for the whole walk; the first
// step below to use it checks that it is final (a forwarding object: a host object answers
// every later cast to that interface with the same one, for as long as it lives) and casts
// again when it is not. A step below keeps only final answers.
template <class I> struct VELSchDockingKeptCast {
    I* Answer = nullptr;
    bool Final = false;
};

struct VELSchDockingOfferedRoles {
    const VELBaseUnknown* Object = nullptr;
    VELSchDockingKeptCast<VELISchSymbolDockingContainee> Containee;
    VELSchDockingKeptCast<VELISchSymbolDockingContainer> Container;
};

class VELSchDockingWalkStep;

// One thread's handoff of one kind of walk: the step that hands down, the child it hands
// down to, and the child's forwarding object for the container interface when the step called
// the child through it.
struct VELSchDockingHandoff {
    VELSchDockingWalkStep* Step = nullptr;
    const VELBaseUnknown* Child = nullptr;
    VELISchSymbolDockingContainer* Through = nullptr;
};

class VELSchDockingWalkStep {
public:
    // Inline, as the handoffs below: a step is made at every offer of an insertion.
    VELSchDockingWalkStep(VELSchDockingWalkKind kind, const VELBaseUnknown* container,
                          VELSchDockingWalkMarks& marks)
        : Slot(HandedDown[static_cast<int>(kind)]) {
        VELSchDockingWalkStep* parent = std::exchange(Slot.Step, nullptr);
        if (parent && Slot.Child == container) {
            Root = parent->Root;
            Level = parent->Level + 1;
            Through = Slot.Through;
        }
        const void*& mark = marks[static_cast<int>(kind)];
        if (mark == Root)
            return;
        if (Level >= VELSchDockingMaxNesting) {
            BeyondLimit = true;
            return;
        }
        Mark = &mark;
        Saved = mark;
        mark = Root;
    }
    VELSchDockingWalkStep(const VELSchDockingWalkStep&) = delete;
    VELSchDockingWalkStep& operator=(const VELSchDockingWalkStep&) = delete;
    ~VELSchDockingWalkStep() {
        if (Mark)
            *Mark = Saved;
    }

    // False when the walk goes no further here: a cycle, or the nesting limit.
    bool Entered() const noexcept { return Mark != nullptr; }
    // Whether this step lies at the nesting limit or below it: its container may still be
    // asked about itself, but the walk goes no deeper.
    bool TooDeep() const noexcept { return BeyondLimit; }

    // Refuses the whole walk: every step above ends with `code` instead of going on.
    void Refuse(HRESULT code) noexcept { Root->RefusalCode = code; }
    bool Refused() const noexcept { return Root->RefusalCode != S_OK; }
    HRESULT Refusal() const noexcept { return Root->RefusalCode; }

    // Whether this step starts its walk.
    bool First() const noexcept { return Root == this; }
    // What the insertion walk knows of its object (kept by the walk's first step).
    VELSchDockingOfferedRoles& OfferedRoles() noexcept { return Root->Roles; }
    // The forwarding object for the container interface of this step's container that the
    // step above called it through, or null. It is what a cast of the container's host object
    // to that interface answers, for as long as that object lives.
    VELISchSymbolDockingContainer* ReachedThrough() const noexcept { return Through; }

    // Makes `call` the next level of this walk when it reaches the child container `child`.
    template <class Call> decltype(auto) HandDown(const VELBaseUnknown* child, Call&& call) {
        const Handoff handoff(*this, child, nullptr);
        return std::forward<Call>(call)();
    }
    // The same, for a call made through `forwarding`, the child's forwarding object for the
    // container interface.
    template <class Call>
    decltype(auto) HandDownThrough(const VELBaseUnknown* child,
                                   VELISchSymbolDockingContainer* forwarding, Call&& call) {
        const Handoff handoff(*this, child, forwarding);
        return std::forward<Call>(call)();
    }

private:
    using Pending = VELSchDockingHandoff;

    class Handoff {
    public:
        Handoff(VELSchDockingWalkStep& step, const VELBaseUnknown* child,
                VELISchSymbolDockingContainer* through)
            : Slot(step.Slot) {
            Slot = {&step, child, through};
        }
        Handoff(const Handoff&) = delete;
        Handoff& operator=(const Handoff&) = delete;
        ~Handoff() { Slot = {}; }

    private:
        Pending& Slot;
    };

    // Calls come one at a time on the host's thread; a thread of its own has its own walks.
    // Each step reads this thread's table once and hands down through the entry it found.
    static constinit inline thread_local Pending HandedDown[4]{};

    // This thread's handoff of this kind of walk, found once per step.
    Pending& Slot;
    VELSchDockingWalkStep* Root = this;
    VELISchSymbolDockingContainer* Through = nullptr;
    int Level = 0;
    const void** Mark = nullptr;
    const void* Saved = nullptr;
    bool BeyondLimit = false;
    HRESULT RefusalCode = S_OK;
    VELSchDockingOfferedRoles Roles;
};

// A mode of this thread's docking calls that holds while one of its scopes exists; Tag names
// the mode.
template <class Tag> class VELSchDockingScopedMode {
public:
    VELSchDockingScopedMode() noexcept { ++Depth; }
    VELSchDockingScopedMode(const VELSchDockingScopedMode&) = delete;
    VELSchDockingScopedMode& operator=(const VELSchDockingScopedMode&) = delete;
    ~VELSchDockingScopedMode() { --Depth; }

    static bool Active() noexcept { return Depth > 0; }

private:
    static inline thread_local int Depth = 0;
};

// While one exists, GetFather, RetrieveAllChildren and RetrieveFirstLevelContainers answer
// from the docking data as it is, without running the refresh of stale data.
using VELSchDockingReadAsIs = VELSchDockingScopedMode<struct VELSchDockingReadAsIsTag>;
