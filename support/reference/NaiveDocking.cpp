/*
 * Computes docking fathers by brute force from plain boxes and roles. Both entry points first
 * gather the containers in the view once, then test each requested symbol against that whole list.
 * Nothing is kept between calls, so a change to the plain diagram counts from the next call on.
 */
#include "support/reference/NaiveDocking.h"

#include <limits>

namespace {

int NaiveFather(const VELBenchPlainDiagram& plain, const std::vector<int>& containers, int index) {
    const VELBenchPlainSymbol& symbol = plain.Symbols[static_cast<std::size_t>(index)];
    if (!symbol.InView || (!symbol.IsContainer && !symbol.IsContainee))
        return VELBenchNoFather;
    if (VELBenchDocksUnderView(symbol))
        return VELBenchViewFather;
    // Starting from the view gives a symbol that no container encloses the view as its father.
    int best = VELBenchViewFather;
    double bestArea = std::numeric_limits<double>::infinity();
    for (const int c : containers) {
        const VELDifBox& box = plain.Symbols[static_cast<std::size_t>(c)].Box;
        if (c == index || !VELBenchStrictlyInside(symbol.Box, box))
            continue;
        const double area = VELBenchArea(box);
        // For a symbol inside boxes of area 10000 and 2500, the second wins in either order. On
        // equal areas the earlier one stays, which is the lower index because the list is in
        // ascending order.
        if (area < bestArea) {
            bestArea = area;
            best = c;
        }
    }
    return best;
}

std::vector<int> ContainersInView(const VELBenchPlainDiagram& plain) {
    std::vector<int> containers;
    for (std::size_t i = 0; i < plain.Symbols.size(); ++i)
        if (plain.Symbols[i].IsContainer && plain.Symbols[i].InView)
            containers.push_back(static_cast<int>(i));
    return containers;
}

}  // namespace

std::vector<int> VELBenchNaiveFathers(const VELBenchPlainDiagram& plain) {
    const std::vector<int> containers = ContainersInView(plain);
    std::vector<int> fathers(plain.Symbols.size(), VELBenchNoFather);
    for (std::size_t i = 0; i < plain.Symbols.size(); ++i)
        fathers[i] = NaiveFather(plain, containers, static_cast<int>(i));
    return fathers;
}

// Overwrites only the listed entries; the others keep their values, so the caller must know that
// they still hold.
void VELBenchNaiveFathersOf(const VELBenchPlainDiagram& plain, const std::vector<int>& symbols,
                            std::vector<int>& fathers) {
    const std::vector<int> containers = ContainersInView(plain);
    for (const int s : symbols)
        fathers[static_cast<std::size_t>(s)] = NaiveFather(plain, containers, s);
}
