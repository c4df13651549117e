#include "run/NestingLimit.h"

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

// Walks the docked tree under root depth first, in the module's order: visit(child, depth)
// for every child listed, walking on below each container it gives back.
template <class Visit> void WalkDocked(const VELISchSymbolDockingContainer_var& root, Visit visit) {
    std::vector<std::pair<VELISchSymbolDockingContainer_var, int>> pending{{root, 0}};
    while (!pending.empty()) {
        auto [container, depth] = std::move(pending.back());
        pending.pop_back();
        VELListValVELBaseUnknown_var children;
        container->RetrieveAllChildren(children, VELFalse);
        for (int i = 1; i <= children.Size(); ++i)
            if (VELISchSymbolDockingContainer_var next = visit(children[i], depth + 1))
                pending.emplace_back(std::move(next), depth + 1);
    }
}

// Whether the tree under root is as deep as the limit. Only the containers are kept to walk
// each once: the children of a large view are mostly plain symbols.
bool ReachesLimit(const VELISchSymbolDockingContainer_var& root) {
    std::unordered_set<const VELBaseUnknown*> walked;
    bool reached = false;
    WalkDocked(root, [&](const VELBaseUnknown_var& listed, int depth) {
        if (reached)
            return VELISchSymbolDockingContainer_var();
        VELISchSymbolDockingContainer_var child(listed);
        if (!child || !walked.insert(child->GetImpl(0)).second)
            return VELISchSymbolDockingContainer_var();
        reached = depth >= VELSchDockingMaxNesting;
        return reached ? VELISchSymbolDockingContainer_var() : child;
    });
    return reached;
}

}  // namespace

int UndockedBelowNestingLimit(const VELISchSymbolDockingContainer_var& root, VELDifView& view) {
    // A tree this deep needs at least as many symbols; smaller views are not walked at all.
    if (!root || view.SymbolCount() < VELSchDockingMaxNesting || !ReachesLimit(root))
        return 0;
    std::unordered_set<const VELBaseUnknown*> docked;
    WalkDocked(root, [&](const VELBaseUnknown_var& listed, int) {
        if (!listed || !docked.insert(listed->GetImpl(0)).second)
            return VELISchSymbolDockingContainer_var();
        return VELISchSymbolDockingContainer_var(listed);
    });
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
