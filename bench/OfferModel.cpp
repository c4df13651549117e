/*
 * Counts the offers of a docking without running the module, by replaying its walk on a tree of
 * node numbers. TreeModel keeps the containers placed so far; its Walk descends from a node, adds
 * one for each node asked and reports where the object ends. VELBenchInitializeOffers grows the
 * tree as it counts, each placed container being open to the symbols after it.
 * VELBenchUpdateChildrenOffers first rebuilds the tree from known fathers and then only counts,
 * leaving it unchanged.
 */
#include "bench/OfferModel.h"

#include <algorithm>
#include <limits>

namespace {

// The view is taken as a square reaching this far from the origin on both axes, so AreaOf gives it
// (2 * 2^30)^2 = 2^62 and it sorts after smaller containers.
constexpr double ViewBound = 1073741824.0;

class TreeModel {
public:
    TreeModel(const VELBenchPlainDiagram& plain, bool indexed)
        : Plain(plain), Indexed(indexed), Children(plain.Symbols.size() + 1) {}

    // The view is node 0, symbol i is node i + 1.
    static int NodeOf(int father) { return father == VELBenchViewFather ? 0 : father + 1; }

    void Dock(int node, int symbol) {
        // Only containers are filed, since nothing can be offered to the others; a plain symbol
        // still costs the offers of its walk.
        if (!Plain.Symbols[static_cast<std::size_t>(symbol)].IsContainer)
            return;
        auto& list = Children[static_cast<std::size_t>(node)];
        const double area = AreaOf(symbol + 1);
        // upper_bound puts a container after those of equal area, so ties are asked in the order
        // they were docked.
        list.insert(std::upper_bound(list.begin(), list.end(), area,
                                     [&](double a, int n) { return a < AreaOf(n); }),
                    symbol + 1);
    }

    // Offers from one call on node; sets docked to where the object ends (or -1 if refused).
    std::uint64_t Walk(int node, int symbol, int& docked) const {
        docked = -1;
        const VELBenchPlainSymbol& object = Plain.Symbols[static_cast<std::size_t>(symbol)];
        // The view, node 0, skips both tests, so a walk begun there never ends in refusal.
        if (node != 0 && !object.IsContainee)
            return 1;
        if (node != 0 && !VELBenchStrictlyInside(object.Box, BoxOf(node)))
            return 1;
        std::uint64_t offers = 1;
        // With the view holding disjoint containers of area 10, 50 and 200 and a symbol inside the
        // last, the walk without index counts 1 + 1 + 1 + 1 = 4 offers; the indexed walk passes
        // over the first two and counts 2.
        for (const int child : Children[static_cast<std::size_t>(node)]) {
            if (SkipsOffer(child, object.Box))
                continue;
            int below = -1;
            offers += Walk(child, symbol, below);
            if (below >= 0) {
                docked = below;
                return offers;
            }
        }
        docked = node;
        return offers;
    }

    double AreaOf(int node) const {
        return node == 0 ? 4.0 * ViewBound * ViewBound
                         : VELBenchArea(Plain.Symbols[static_cast<std::size_t>(node - 1)].Box);
    }
    const VELDifBox& BoxOf(int node) const {
        return Plain.Symbols[static_cast<std::size_t>(node - 1)].Box;
    }
    // Whether the indexed walk offers an object with that box to node: the view always.
    bool Encloses(int node, const VELDifBox& box) const {
        return node == 0 || VELBenchStrictlyInside(box, BoxOf(node));
    }
    bool SkipsOffer(int node, const VELDifBox& box) const {
        return Indexed && !Encloses(node, box);
    }

private:
    const VELBenchPlainDiagram& Plain;
    const bool Indexed;
    std::vector<std::vector<int>> Children;
};

bool InsideOrOn(const VELDifBox& inner, const VELDifBox& outer) {
    return inner.Min1 >= outer.Min1 && inner.Max1 <= outer.Max1 && inner.Min2 >= outer.Min2 &&
           inner.Max2 <= outer.Max2;
}

}  // namespace

std::uint64_t VELBenchInitializeOffers(const VELBenchPlainDiagram& plain, bool indexed) {
    TreeModel tree(plain, indexed);
    std::vector<int> containers;
    std::vector<int> containees;
    for (std::size_t i = 0; i < plain.Symbols.size(); ++i) {
        if (plain.Symbols[i].IsContainer)
            containers.push_back(static_cast<int>(i));
        else if (plain.Symbols[i].IsContainee)
            containees.push_back(static_cast<int>(i));
    }
    // Largest first, so that a container is placed before those strictly inside it, whose area is
    // smaller.
    std::stable_sort(containers.begin(), containers.end(), [&](int a, int b) {
        return VELBenchArea(plain.Symbols[a].Box) > VELBenchArea(plain.Symbols[b].Box);
    });
    std::uint64_t offers = 0;
    for (const std::vector<int>* list : {&containers, &containees})
        for (const int symbol : *list) {
            int docked = -1;
            offers += tree.Walk(0, symbol, docked);
            if (docked >= 0)
                tree.Dock(docked, symbol);
        }
    return offers;
}

std::uint64_t VELBenchUpdateChildrenOffers(const VELBenchPlainDiagram& plain,
                                           const std::vector<int>& fathers, int container,
                                           bool indexed) {
    TreeModel tree(plain, indexed);
    std::vector<int> order(plain.Symbols.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return VELBenchArea(plain.Symbols[a].Box) > VELBenchArea(plain.Symbols[b].Box);
    });
    for (const int symbol : order)
        if (fathers[static_cast<std::size_t>(symbol)] != VELBenchNoFather)
            tree.Dock(TreeModel::NodeOf(fathers[static_cast<std::size_t>(symbol)]), symbol);

    const VELDifBox box = container == VELBenchViewFather
                              ? VELDifBox{-ViewBound, ViewBound, -ViewBound, ViewBound}
                              : plain.Symbols[static_cast<std::size_t>(container)].Box;
    std::vector<int> candidates;
    std::vector<int> inside;
    for (std::size_t i = 0; i < plain.Symbols.size(); ++i) {
        const VELBenchPlainSymbol& symbol = plain.Symbols[i];
        if (!symbol.InView)
            continue;
        // Candidates are node numbers, hence the + 1, while inside holds symbol indices. A
        // candidate may share an edge with the container's box; a plain symbol must lie strictly
        // inside.
        if (symbol.IsContainer && InsideOrOn(symbol.Box, box))
            candidates.push_back(static_cast<int>(i) + 1);
        else if (!symbol.IsContainer && symbol.IsContainee &&
                 VELBenchStrictlyInside(symbol.Box, box))
            inside.push_back(static_cast<int>(i));
    }
    const int self = TreeModel::NodeOf(container);
    // The scan finds the container itself through its own box; this covers the view and a
    // container the scan passed over.
    if (std::find(candidates.begin(), candidates.end(), self) == candidates.end())
        candidates.push_back(self);
    if (self != 0)
        candidates.push_back(0);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](int a, int b) { return tree.AreaOf(a) < tree.AreaOf(b); });

    std::uint64_t offers = 0;
    // Former children that are containers as well re-dock themselves from the view.
    for (std::size_t i = 0; i < plain.Symbols.size(); ++i) {
        const VELBenchPlainSymbol& symbol = plain.Symbols[i];
        if (!symbol.IsContainer || !symbol.IsContainee || !symbol.InView)
            continue;
        // Climbs from father to father, the view being the last step. If symbol 7 lies in 4 and 4
        // in 2, an update of 2 meets f = 4, then f = 2, and counts one walk for 7.
        for (int f = fathers[i]; f != VELBenchNoFather;
             f = f == VELBenchViewFather ? VELBenchNoFather : fathers[static_cast<std::size_t>(f)])
            if (TreeModel::NodeOf(f) == self) {
                int docked = -1;
                offers += tree.Walk(0, static_cast<int>(i), docked);
                break;
            }
    }
    for (const int symbol : inside)
        for (const int candidate : candidates) {
            if (tree.SkipsOffer(candidate, plain.Symbols[static_cast<std::size_t>(symbol)].Box))
                continue;
            int docked = -1;
            // Here the walk starts at the candidate. The view stands among the candidates and
            // takes whatever reaches it, so each inside symbol finds a place.
            offers += tree.Walk(candidate, symbol, docked);
            if (docked >= 0)
                break;
        }
    return offers;
}
