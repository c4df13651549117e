// Boxes by binary partition: the items of a container (its child containers, weighted by the
// symbols they hold, and a block of plain symbols) share its interior by area, cut across the
// longer side each time, so boxes keep a sensible shape.
#include <algorithm>
#include <cmath>
#include <set>

#include "support/generator/internal/GeneratorInternal.h"

namespace veldock::internal {
namespace {

struct Rect {
    double X0, X1, Y0, Y1;
    double Width() const { return X1 - X0; }
    double Height() const { return Y1 - Y0; }
};

Rect Inset(const Rect& rect, double margin) {
    return {rect.X0 + margin, rect.X1 - margin, rect.Y0 + margin, rect.Y1 - margin};
}

struct Item {
    int Node = -1;  // a child container, or -1 for the block of plain symbols
    double Weight = 0.0;
};

// Place lists a node's items, Partition cuts the rectangle until one item is left, and PlaceItem
// boxes a child container and calls Place for its inside. Node weights must be set beforehand.
class Layouter {
public:
    Layouter(std::vector<LayoutNode>& nodes, std::vector<GeneratedSymbol>& symbols,
             GeneratorRandom& random)
        : Nodes(nodes), Symbols(symbols), Random(random) {}

    void Place(int node, const Rect& interior) {
        std::vector<Item> items;
        for (const int child : Nodes[node].Children)
            items.push_back({child, Nodes[child].Weight});
        if (!Nodes[node].Plain.empty())
            items.push_back({-1, static_cast<double>(Nodes[node].Plain.size())});
        // Partition needs at least one item, as an empty range never meets its stop condition.
        if (items.empty())
            return;
        Partition(node, items, 0, items.size(), interior);
    }

private:
    void Partition(int node, const std::vector<Item>& items, std::size_t first, std::size_t last,
                   const Rect& rect) {
        if (last - first == 1) {
            PlaceItem(node, items[first], rect);
            return;
        }
        double total = 0.0;
        for (std::size_t i = first; i < last; ++i)
            total += items[i].Weight;
        // The left part starts with one item and grows while it holds at most half the weight,
        // always leaving one item for the right, so the recursion ends. Weights 5, 3, 2, 6 total
        // 16: 5 + 3 = 8 fits, adding 2 does not, and the cut falls at 8/16.
        std::size_t split = first + 1;
        double before = items[first].Weight;
        while (split + 1 < last && before + items[split].Weight <= total / 2) {
            before += items[split].Weight;
            ++split;
        }
        const double fraction = before / total;
        Rect a = rect;
        Rect b = rect;
        if (rect.Width() >= rect.Height())
            a.X1 = b.X0 = rect.X0 + rect.Width() * fraction;
        else
            a.Y1 = b.Y0 = rect.Y0 + rect.Height() * fraction;
        Partition(node, items, first, split, a);
        Partition(node, items, split, last, b);
    }

    void PlaceItem(int node, const Item& item, const Rect& slot) {
        if (item.Node < 0) {
            PlacePlain(Nodes[node].Plain, slot);
            return;
        }
        // A gap that differs from one container to the next keeps their areas apart.
        const double gap = std::min(slot.Width(), slot.Height()) * (0.03 + 0.02 * Random.Unit());
        Rect box = Rounded(Inset(slot, gap));
        // insert fails when a container placed earlier has exactly this area; the box then gives
        // up 0.01 of its width and tries again. Only the right edge moves, inwards, so the box
        // does not leave its slot.
        while (!Areas.insert((box.X1 - box.X0) * (box.Y1 - box.Y0)).second)
            box.X1 = RoundCoordinate(box.X1 - 0.01);
        GeneratedSymbol& symbol = Symbols[Nodes[item.Node].Symbol];
        symbol.Box = {box.X0, box.X1, box.Y0, box.Y1};
        // Measured on the final box, after any narrowing, so that the contents keep clear of the
        // border actually stored.
        const double margin = std::min(box.Width(), box.Height()) * 0.04;
        Place(item.Node, Inset(box, margin));
    }

    void PlacePlain(const std::vector<int>& plain, const Rect& block) {
        const int count = static_cast<int>(plain.size());
        // The lower bound on the height avoids a division by zero for a flat block.
        const double aspect = block.Width() / std::max(block.Height(), 1e-9);
        // Scaling by the aspect makes cells nearly square: 12 symbols in a 300 by 100 block give
        // sqrt(12 * 3) = 6 columns and 2 rows. The clamp keeps a very narrow block from getting
        // zero columns.
        const int columns =
            std::clamp(static_cast<int>(std::lround(std::sqrt(count * aspect))), 1, count);
        // Rounded up, so the last row may be partly empty: 7 symbols in 3 columns take 3 rows.
        const int rows = (count + columns - 1) / columns;
        const double cellWidth = block.Width() / columns;
        const double cellHeight = block.Height() / rows;
        for (int i = 0; i < count; ++i) {
            const Rect cell{
                block.X0 + cellWidth * (i % columns), block.X0 + cellWidth * (i % columns + 1),
                block.Y0 + cellHeight * (i / columns), block.Y0 + cellHeight * (i / columns + 1)};
            const double w = cell.Width();
            const double h = cell.Height();
            // Each side moves in by at least a tenth of the cell, which separates neighbours.
            // Braces evaluate their entries left to right, so the four draws have a fixed order.
            const Rect box{cell.X0 + w * (0.1 + 0.15 * Random.Unit()),
                           cell.X1 - w * (0.1 + 0.15 * Random.Unit()),
                           cell.Y0 + h * (0.1 + 0.15 * Random.Unit()),
                           cell.Y1 - h * (0.1 + 0.15 * Random.Unit())};
            const Rect rounded = Rounded(box);
            Symbols[plain[i]].Box = {rounded.X0, rounded.X1, rounded.Y0, rounded.Y1};
        }
    }

    static Rect Rounded(const Rect& rect) {
        return {RoundCoordinate(rect.X0), RoundCoordinate(rect.X1), RoundCoordinate(rect.Y0),
                RoundCoordinate(rect.Y1)};
    }

    std::vector<LayoutNode>& Nodes;
    std::vector<GeneratedSymbol>& Symbols;
    GeneratorRandom& Random;
    // Areas of all containers placed so far, across the whole diagram and not just among siblings.
    std::set<double> Areas;
};

// A node's weight: one for itself, one per plain symbol, and its child containers' weights.
double Weigh(std::vector<LayoutNode>& nodes, int node) {
    // The 1.0 gives even an empty container a share of the area and keeps the total that Partition
    // divides by above zero.
    double weight = 1.0 + static_cast<double>(nodes[node].Plain.size());
    for (const int child : nodes[node].Children)
        weight += Weigh(nodes, child);
    nodes[node].Weight = weight;
    return weight;
}

}  // namespace

// Rounds to two decimals, the same 0.01 step by which PlaceItem narrows a box.
double RoundCoordinate(double value) {
    return std::round(value * 100.0) / 100.0;
}

void LayOut(std::vector<LayoutNode>& nodes, std::vector<GeneratedSymbol>& symbols, double side,
            GeneratorRandom& random) {
    // Must come before Place, which reads the children's stored weights.
    Weigh(nodes, 0);
    Layouter layouter(nodes, symbols, random);
    layouter.Place(0, Rect{0.0, side, 0.0, side});
}

}  // namespace veldock::internal
