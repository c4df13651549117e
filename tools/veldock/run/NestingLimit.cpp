#include "run/NestingLimit.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/host/DifSymbol.h"
#include "platform/host/DifView.h"

namespace veldock {

std::string NestingLimitMessage(int undocked) {
    const std::string limit = "symbols nest deeper than the docking limit of " +
                              std::to_string(VELSchDockingMaxNesting) + " levels";
    if (undocked == 0)
        return "docking refused: " + limit;
    return std::to_string(undocked) + " symbol(s) left undocked: " + limit;
}

namespace {

using PendingContainers = std::vector<std::pair<VELISchSymbolDockingContainer_var, int>>;

// Whether the tree under root is as deep as the limit. Only the containers are kept to walk
// each once: the children of a large view are mostly plain symbols.
bool ReachesLimit(const VELISchSymbolDockingContainer_var& root) {
    std::unordered_set<const VELBaseUnknown*> walked;
    PendingContainers pending{{root, 0}};
    while (!pending.empty()) {
        auto [container, depth] = std::move(pending.back());
        pending.pop_back();
        VELListValVELBaseUnknown_var children;
        container->RetrieveAllChildren(children, VELFalse);
        for (int i = 1; i <= children.Size(); ++i) {
            VELISchSymbolDockingContainer_var child(children[i]);
            if (!child || !walked.insert(child->GetImpl(0)).second)
                continue;
            if (depth + 1 >= VELSchDockingMaxNesting)
                return true;
            pending.emplace_back(std::move(child), depth + 1);
        }
    }
    return false;
}

}  // namespace

int UndockedBelowNestingLimit(const VELISchSymbolDockingContainer_var& root, VELDifView& view) {
    // A tree this deep needs at least as many symbols; smaller views are not walked at all.
    if (!root || view.SymbolCount() < VELSchDockingMaxNesting)
        return 0;
    if (!ReachesLimit(root))
        return 0;
    std::unordered_set<const VELBaseUnknown*> docked;
    PendingContainers pending{{root, 0}};
    int deepest = 0;
    while (!pending.empty()) {
        auto [container, depth] = std::move(pending.back());
        pending.pop_back();
        VELListValVELBaseUnknown_var children;
        container->RetrieveAllChildren(children, VELFalse);
        for (int i = 1; i <= children.Size(); ++i) {
            if (!children[i] || !docked.insert(children[i]->GetImpl(0)).second)
                continue;
            if (VELISchSymbolDockingContainer_var child(children[i]); child) {
                pending.emplace_back(std::move(child), depth + 1);
                deepest = std::max(deepest, depth + 1);
            }
        }
    }
    if (deepest < VELSchDockingMaxNesting)
        return 0;
    int undocked = 0;
    for (int i = 1; i <= view.SymbolCount(); ++i) {
        VELIDifSymbol* symbol = static_cast<VELIDifSymbol*>(view.SymbolAt(i));
        const bool dockable =
            VELISchSymbolDockingContainee_var(symbol) || VELISchSymbolDockingContainer_var(symbol);
        if (dockable && docked.count(symbol->GetImpl(0)) == 0)
            ++undocked;
    }
    return undocked;
}

}  // namespace veldock
