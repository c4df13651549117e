// The bookkeeping of the walks down the docked tree.
#include "docking/internal/Walk.h"

namespace {

// Read at a fixed thread offset, as the walks' table (Walk.h).
[[gnu::tls_model("initial-exec")]] thread_local int ReadingAsIs = 0;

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
