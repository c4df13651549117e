// The bookkeeping of the walks down the docked tree.
#include "docking/internal/Walk.h"

namespace {

struct Pending {
    VELSchDockingWalkStep* Step = nullptr;
    const VELBaseUnknown* Child = nullptr;
};

// Calls come one at a time on the host's thread; a thread of its own would have its own walks.
thread_local Pending HandedDown[4];
thread_local int ReadingAsIs = 0;

}  // namespace

VELSchDockingWalkStep::VELSchDockingWalkStep(VELSchDockingWalkKind kind,
                                             const VELBaseUnknown* container,
                                             VELSchDockingWalkMarks& marks)
    : Kind(kind) {
    Pending& pending = HandedDown[static_cast<int>(kind)];
    VELSchDockingWalkStep* parent = std::exchange(pending.Step, nullptr);
    if (parent && pending.Child == container) {
        Root = parent->Root;
        Level = parent->Level + 1;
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

VELSchDockingWalkStep::~VELSchDockingWalkStep() {
    if (Mark)
        *Mark = Saved;
}

VELSchDockingWalkStep::Handoff::Handoff(VELSchDockingWalkStep& step, const VELBaseUnknown* child)
    : Kind(step.Kind) {
    HandedDown[static_cast<int>(Kind)] = {&step, child};
}

VELSchDockingWalkStep::Handoff::~Handoff() {
    HandedDown[static_cast<int>(Kind)] = {};
}

VELSchDockingReadAsIs::VELSchDockingReadAsIs() noexcept {
    ++ReadingAsIs;
}

VELSchDockingReadAsIs::~VELSchDockingReadAsIs() {
    --ReadingAsIs;
}

bool VELSchDockingReadAsIs::Active() noexcept {
    return ReadingAsIs > 0;
}
