#include <new>
#include <unordered_set>

#include "platform/host/DiagramModel.h"

namespace {

// Calls come one at a time on the host's thread; a thread of its own has its own rounds.
struct Round {
    int Depth = 0;
    std::unordered_set<const VELBaseUnknown*> Claimed;
};

thread_local Round Open;

}  // namespace

VELDifRepositionRound::VELDifRepositionRound() noexcept {
    ++Open.Depth;
}

VELDifRepositionRound::~VELDifRepositionRound() {
    if (--Open.Depth == 0)
        Open.Claimed.clear();
}

bool VELDifRepositionRound::Claim(const VELBaseUnknown* symbol) noexcept {
    if (Open.Depth == 0 || !symbol)
        return true;
    try {
        return Open.Claimed.insert(symbol->GetImpl(0)).second;
    } catch (const std::bad_alloc&) {
        return true;
    }
}
