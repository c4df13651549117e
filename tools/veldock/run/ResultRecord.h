// The result code of a run's last module call or undoable edit, which `expect result` checks,
// and whether the statement under way had an insertion refused by the nesting limit, which
// the executor reports once the statement ends.
//
//   results.Record(container->InsertInSmallestContainer(object));
//   if (results.TakeRefusedTooDeep()) report(NestingLimitMessage(0));
#pragma once

#include <utility>

#include "docking/SymbolDocking.h"

namespace veldock {

class ResultRecord {
public:
    void Record(HRESULT result) noexcept {
        LastCode = result;
        RefusedTooDeep = RefusedTooDeep || result == VELSchDockingTooDeep;
    }
    HRESULT Last() const noexcept { return LastCode; }
    // Whether a refusal was recorded since the previous call.
    bool TakeRefusedTooDeep() noexcept { return std::exchange(RefusedTooDeep, false); }

private:
    HRESULT LastCode = 0;
    bool RefusedTooDeep = false;
};

}  // namespace veldock
