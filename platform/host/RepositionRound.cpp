#include <new>
#include <unordered_set>
#include <vector>

#include "platform/host/DiagramModel.h"

namespace {

// Calls come one at a time on the host's thread; a thread of its own has its own rounds.
struct Rounds {
    // The claims of each end of move in progress, the innermost last.
    std::vector<std::unordered_set<const VELBaseUnknown*>> Claims;
    // Ends of move whose claims could not be kept: every claim succeeds while one is open.
    int Unkept = 0;
};

thread_local Rounds Open;

}  // namespace

VELDifRepositionRound::VELDifRepositionRound(bool ownClaims) noexcept {
    if (!ownClaims && !Open.Claims.empty())
        return;
    try {
        Open.Claims.emplace_back();
        Kind = Opened::Kept;
    } catch (const std::bad_alloc&) {
        ++Open.Unkept;
        Kind = Opened::Unkept;
    }
}

VELDifRepositionRound::~VELDifRepositionRound() {
    if (Kind == Opened::Kept)
        Open.Claims.pop_back();
    else if (Kind == Opened::Unkept)
        --Open.Unkept;
}

bool VELDifRepositionRound::Claim(const VELBaseUnknown* symbol) noexcept {
    if (Open.Claims.empty() || Open.Unkept > 0 || !symbol)
        return true;
    try {
        return Open.Claims.back().insert(symbol->GetImpl(0)).second;
    } catch (const std::bad_alloc&) {
        return true;
    }
}
