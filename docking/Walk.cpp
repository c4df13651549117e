// The bookkeeping of the walks down the docked tree.
#include "docking/internal/Walk.h"

struct VELSchDockingWalkStep::Pending {
    VELSchDockingWalkStep* Step = nullptr;
    const VELBaseUnknown* Child = nullptr;
};

namespace {

// Calls come one at a time on the host's thread; a thread of its own would have its own walks.
// Each step reads this thread's table once and hands down through the entry it found. The
// table is small enough for the static block that the C library keeps for libraries loaded
// later, so it is read at a fixed offset instead of through a call at every step.
[[gnu::tls_model("initial-exec")]] thread_local VELSchDockingWalkStep::Pending HandedDown[4];
[[gnu::tls_model("initial-exec")]] thread_local int ReadingAsIs = 0;

}  // namespace

VELSchDockingWalkStep::VELSchDockingWalkStep(VELSchDockingWalkKind kind,
                                             const VELBaseUnknown* container,
                                             VELSchDockingWalkMarks& marks)
    : Slot(HandedDown[static_cast<int>(kind)]) {
    VELSchDockingWalkStep* parent = std::exchange(Slot.Step, nullptr);
    if (parent && Slot.Child == container) {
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
    : Slot(step.Slot) {
    Slot = {&step, child};
}

VELSchDockingWalkStep::Handoff::~Handoff() {
    Slot = {};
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
