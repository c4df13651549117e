// The bookkeeping of the walks down the docked tree.
#include "docking/internal/Walk.h"

namespace {

thread_local int ReadingAsIs = 0;

}  // namespace

VELSchDockingReadAsIs::VELSchDockingReadAsIs() noexcept {
    ++ReadingAsIs;
}

VELSchDockingReadAsIs::~VELSchDockingReadAsIs() {
    --ReadingAsIs;
}

bool VELSchDockingReadAsIs::Active() noexcept {
    return ReadingAsIs > 0;
}
