/*
 * Answers the father question with an R-tree over the containers' boxes. A query yields the
 * candidates around a symbol, and a callback keeps the smallest one that passes the strict test.
 * The plain diagram is held by reference and must outlive the index; roles and areas are read from
 * it at query time, while the tree works on its own copies of the boxes. Those copies go stale
 * when a container's box changes, hence the Remove and Insert pair.
 */
#include "support/reference/RTreeDocking.h"

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>
#include <limits>
#include <utility>

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {

using Point = bg::model::point<double, 2, bg::cs::cartesian>;
using Box = bg::model::box<Point>;
using Value = std::pair<Box, int>;

Box ToBox(const VELDifBox& box) {
    return Box(Point(box.Min1, box.Min2), Point(box.Max1, box.Max2));
}

}  // namespace

// Removal from the tree needs a value equal to the one inserted, box included, so the indexed box
// is kept beside the tree.
struct VELBenchRTreeDocking::Tree {
    bgi::rtree<Value, bgi::rstar<16>> Values;
    std::vector<Box> Stored;  // the box each container was indexed with
};

VELBenchRTreeDocking::VELBenchRTreeDocking(const VELBenchPlainDiagram& plain)
    : Plain(plain), Index(std::make_unique<Tree>()) {
    std::vector<Value> values;
    Index->Stored.resize(plain.Symbols.size());
    for (std::size_t i = 0; i < plain.Symbols.size(); ++i) {
        const VELBenchPlainSymbol& symbol = plain.Symbols[i];
        if (!symbol.IsContainer || !symbol.InView)
            continue;
        Index->Stored[i] = ToBox(symbol.Box);
        values.emplace_back(Index->Stored[i], static_cast<int>(i));
    }
    Index->Values = bgi::rtree<Value, bgi::rstar<16>>(values.begin(), values.end());
}

// Defined here because the unique_ptr can delete Tree only where that type is complete.
VELBenchRTreeDocking::~VELBenchRTreeDocking() = default;

int VELBenchRTreeDocking::FatherOf(int index) const {
    const VELBenchPlainSymbol& symbol = Plain.Symbols[static_cast<std::size_t>(index)];
    if (!symbol.InView || (!symbol.IsContainer && !symbol.IsContainee))
        return VELBenchNoFather;
    if (VELBenchDocksUnderView(symbol))
        return VELBenchViewFather;
    int best = VELBenchViewFather;
    double bestArea = std::numeric_limits<double>::infinity();
    const auto keepSmallest = [&](const Value& value) {
        const VELDifBox& box = Plain.Symbols[static_cast<std::size_t>(value.second)].Box;
        // The tree's predicate also lets through boxes that share a border with the symbol, and
        // the symbol's own box if it is a container; both are dropped here.
        if (value.second == index || !VELBenchStrictlyInside(symbol.Box, box))
            return;
        const double area = VELBenchArea(box);
        if (area < bestArea) {
            bestArea = area;
            best = value.second;
        }
    };
    Index->Values.query(bgi::contains(ToBox(symbol.Box)),
                        boost::make_function_output_iterator(keepSmallest));
    return best;
}

std::vector<int> VELBenchRTreeDocking::Fathers() const {
    std::vector<int> fathers(Plain.Symbols.size(), VELBenchNoFather);
    for (std::size_t i = 0; i < fathers.size(); ++i)
        fathers[i] = FatherOf(static_cast<int>(i));
    return fathers;
}

// Looks the entry up by its stored box, not by the one now in the diagram.
void VELBenchRTreeDocking::Remove(int container) {
    Index->Values.remove(Value(Index->Stored[static_cast<std::size_t>(container)], container));
}

// The stored box is refreshed first, so that a later Remove finds this very value. Inserting a
// container that is still indexed would leave two entries for it, of which Remove takes out one.
void VELBenchRTreeDocking::Insert(int container) {
    Index->Stored[static_cast<std::size_t>(container)] =
        ToBox(Plain.Symbols[static_cast<std::size_t>(container)].Box);
    Index->Values.insert(Value(Index->Stored[static_cast<std::size_t>(container)], container));
}
