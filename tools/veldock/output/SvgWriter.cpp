// Draws each view in its own panel, the diagram's second axis pointing up. Fill colour and a
// darker border tell the nesting depth; a symbol docked nowhere is drawn dashed in red. The
// options leave out routes, deep symbols, everything away from a focused symbol, or, in a
// view too large to read, every symbol that is no container.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <set>
#include <sstream>

#include "output/Writers.h"
#include "output/XmlText.h"

namespace veldock {
namespace {

// Includes both margins, so a drawing has 1000 - 2 * 20 = 960 pixels across.
constexpr double PanelWidth = 1000.0;
constexpr double Margin = 20.0;
constexpr double TitleHeight = 28.0;
constexpr double MaxDrawingHeight = 4000.0;

// The two tables run in step, and both the boxes and the legend take an index modulo 6: a seventh
// colour needs an entry in each table and a new divisor in both places.
const char* const Fills[] = {"#dbe9f6", "#fde2c8", "#d8f0d2", "#efd9f2", "#fff4bf", "#d6f2f0"};
const char* const Strokes[] = {"#3b6ea5", "#c2703a", "#4b8a3f", "#8a4f96", "#a89020", "#2f8f88"};

std::string Fixed(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

bool Finite(const Box& box) {
    return std::isfinite(box.Min1) && std::isfinite(box.Max1) && std::isfinite(box.Min2) &&
           std::isfinite(box.Max2);
}

// Maps diagram coordinates into one panel. It works on halves, which cannot overflow: the
// difference of two finite doubles can, and a diagram may span the whole range.
struct Frame {
    // Min1 and Max2 land on Left and Top, and y counts down from Max2 because SVG's y axis points
    // down. For x from 0 to 100 the half width is 50, so Scale is 960 / 50 = 19.2 and x = 100
    // lands at 20 + 50 * 19.2 = 980.
    double Min1 = 0, Max2 = 0, Scale = 1, Left = 0, Top = 0;  // Scale: pixels per half unit
    double X(double x) const { return Left + (x / 2 - Min1 / 2) * Scale; }
    double Y(double y) const { return Top + (Max2 / 2 - y / 2) * Scale; }
    double Length(double low, double high) const { return (high / 2 - low / 2) * Scale; }
};

// Which symbols of a view a panel draws: the depth limit, the focus and the summary of a
// large view decide.
struct Selection {
    // One entry per symbol of the view, by its index there. Docked is laid out the same way but
    // stays empty unless Summary is set, so it may be read only then.
    std::vector<char> Drawn;
    bool Summary = false;
    std::vector<std::size_t> Docked;  // summary: the symbols docked below each container
    bool Focused = false;
    Box FocusBox;
};

// Boxes that only touch count as overlapping, so a neighbour sharing a border with the focus is
// still drawn.
bool Overlaps(const Box& a, const Box& b) {
    return a.Min1 <= b.Max1 && b.Min1 <= a.Max1 && a.Min2 <= b.Max2 && b.Min2 <= a.Max2;
}

// Null when the view does not hold the focused symbol.
std::optional<Selection> Select(const SnapshotView& view, const SvgOptions& options) {
    Selection selection;
    if (!options.Focus.empty()) {
        const auto focus =
            std::find_if(view.Symbols.begin(), view.Symbols.end(),
                         [&](const auto& symbol) { return symbol.Name == options.Focus; });
        if (focus == view.Symbols.end())
            return std::nullopt;
        selection.Focused = true;
        selection.FocusBox = focus->Bounds;
    }
    selection.Summary = !options.AllSymbols && view.Symbols.size() > options.SummaryAbove;
    if (selection.Summary) {
        // Deepest first, so that each count is complete before it is added to its father's.
        std::vector<int> order(view.Symbols.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return view.Symbols[a].Depth > view.Symbols[b].Depth;
        });
        selection.Docked.assign(view.Symbols.size(), 0);
        // For c in b in a, c adds 0 + 1 to b and then b adds 1 + 1 to a, so a ends with 2. The
        // counts include symbols that are not drawn themselves.
        for (const int index : order)
            if (const int father = view.Symbols[index].Father; father >= 0)
                selection.Docked[father] += selection.Docked[index] + 1;
    }
    selection.Drawn.resize(view.Symbols.size());
    for (std::size_t i = 0; i < view.Symbols.size(); ++i) {
        const SnapshotSymbol& symbol = view.Symbols[i];
        // A symbol must pass all three tests. A MaxDepth of 0 or less means no limit, and a symbol
        // of depth 0 passes any limit.
        selection.Drawn[i] = (options.MaxDepth <= 0 || symbol.Depth <= options.MaxDepth) &&
                             (!selection.Summary || symbol.Container) &&
                             (!selection.Focused || Overlaps(symbol.Bounds, selection.FocusBox));
    }
    return selection;
}

Frame FrameFor(const SnapshotView& view, const Selection& selection, bool routes, double top,
               double& height) {
    double min1 = std::numeric_limits<double>::infinity(), max1 = -min1;
    double min2 = min1, max2 = -min1;
    const auto take = [&](double x, double y) {
        // One infinite coordinate would ruin the scale for the whole panel, so such a point is
        // left out.
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        min1 = std::min(min1, x);
        max1 = std::max(max1, x);
        min2 = std::min(min2, y);
        max2 = std::max(max2, y);
    };
    // With a focus the frame is the focused box alone, not the symbols around it. A focus without
    // a finite box falls back to fitting whatever is drawn.
    if (selection.Focused && Finite(selection.FocusBox)) {
        take(selection.FocusBox.Min1, selection.FocusBox.Min2);
        take(selection.FocusBox.Max1, selection.FocusBox.Max2);
    } else {
        for (std::size_t i = 0; i < view.Symbols.size(); ++i)
            if (selection.Drawn[i] && Finite(view.Symbols[i].Bounds)) {
                take(view.Symbols[i].Bounds.Min1, view.Symbols[i].Bounds.Min2);
                take(view.Symbols[i].Bounds.Max1, view.Symbols[i].Bounds.Max2);
            }
        if (routes)
            for (const auto& route : view.Routes)
                for (const auto& point : route.Points)
                    take(point.X, point.Y);
    }
    // The limits are still reversed when no finite point was taken; a unit square is used instead,
    // so that the scale is defined.
    if (!(min1 <= max1)) {
        min1 = min2 = 0;
        max1 = max2 = 1;
    }
    // The lower limit keeps a view of zero width or height, such as a single point, from dividing
    // by zero below.
    const double width = std::max(max1 / 2 - min1 / 2, 1e-9);
    const double tall = std::max(max2 / 2 - min2 / 2, 1e-9);
    // A diagram 100 wide and 1000 tall has halves of 50 and 500: 960 / 50 = 19.2 and 4000 / 500 =
    // 8, so 8 is taken and the drawing is 400 pixels wide. The panel's height is then 28 + 4000 +
    // 20 = 4048.
    Frame frame;
    // A tall, narrow diagram is drawn smaller rather than as an endless panel.
    frame.Scale = std::min((PanelWidth - 2 * Margin) / width, MaxDrawingHeight / tall);
    frame.Min1 = min1;
    frame.Max2 = max2;
    frame.Left = Margin;
    frame.Top = top + TitleHeight;
    height = TitleHeight + tall * frame.Scale + Margin;
    return frame;
}

// The point of the father's border nearest to the child's centre: the father link ends
// there, so that it shows which border the child is close to.
Point NearestBorder(const Box& child, const Box& father) {
    // Unlike std::clamp this is defined for low above high as well, and then gives low.
    const auto clamp = [](double value, double low, double high) {
        return std::max(low, std::min(value, high));
    };
    // A centre outside the father is moved to its border, which keeps the distances from going
    // negative. For a child of 10 to 30 by 40 to 60 in a father of 0 to 100 both ways, the centre
    // is (20, 50), the halved distances are 10, 40, 25 and 25, and the link ends at (0, 50).
    Point centre{clamp(child.Min1 / 2 + child.Max1 / 2, father.Min1, father.Max1),
                 clamp(child.Min2 / 2 + child.Max2 / 2, father.Min2, father.Max2)};
    const double left = centre.X / 2 - father.Min1 / 2, right = father.Max1 / 2 - centre.X / 2;
    const double bottom = centre.Y / 2 - father.Min2 / 2, top = father.Max2 / 2 - centre.Y / 2;
    const double nearest = std::min({left, right, bottom, top});
    // Exact comparison works because nearest is a copy of one of the four; ties go to left, right,
    // bottom, then top.
    if (nearest == left)
        centre.X = father.Min1;
    else if (nearest == right)
        centre.X = father.Max1;
    else if (nearest == bottom)
        centre.Y = father.Min2;
    else
        centre.Y = father.Max2;
    return centre;
}

void WriteView(const std::string& file, const SnapshotView& view, const Selection& selection,
               bool routes, const Frame& frame, double top, std::set<int>& depths,
               std::ostream& out) {
    std::string title = file + ": view " + view.Name + " (" + view.LateType + ")";
    if (selection.Summary)
        title += ": " + std::to_string(view.Symbols.size()) +
                 " symbols, drawn as containers with the number docked in each";
    out << "<text x=\"" << Margin << "\" y=\"" << Fixed(top + 18) << "\" class=\"title\">"
        << XmlEscaped(title) << "</text>\n";
    std::vector<int> order;
    for (std::size_t i = 0; i < view.Symbols.size(); ++i)
        if (selection.Drawn[i])
            order.push_back(static_cast<int>(i));
    // Largest first, so that nothing is hidden under a box drawn after it.
    const auto area = [&](int i) {
        const Box& box = view.Symbols[i].Bounds;
        const double value = (box.Max1 / 2 - box.Min1 / 2) * (box.Max2 / 2 - box.Min2 / 2);
        // Areas that overflow become infinite and sort first. A box with infinite limits can give
        // NaN, which would break the ordering std::stable_sort relies on, so it becomes -1.
        return std::isnan(value) ? -1.0 : value;
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return area(a) > area(b); });
    for (const int index : order) {
        const SnapshotSymbol& symbol = view.Symbols[index];
        if (!Finite(symbol.Bounds))
            continue;
        const double x = frame.X(symbol.Bounds.Min1);
        const double y = frame.Y(symbol.Bounds.Max2);
        const double w = std::max(frame.Length(symbol.Bounds.Min1, symbol.Bounds.Max1), 0.5);
        const double h = std::max(frame.Length(symbol.Bounds.Min2, symbol.Bounds.Max2), 0.5);
        const bool docked = symbol.Father != -2;
        // Only boxes really drawn reach the legend; 0 stands for not docked.
        depths.insert(docked ? symbol.Depth : 0);
        // Depth 1 takes the first colour and depth 7 takes it again; the maximum keeps depth 0
        // from giving a negative number, which the cast would wrap.
        const std::size_t shade = static_cast<std::size_t>(std::max(symbol.Depth - 1, 0)) % 6;
        out << "<rect x=\"" << Fixed(x) << "\" y=\"" << Fixed(y) << "\" width=\"" << Fixed(w)
            << "\" height=\"" << Fixed(h) << "\" rx=\"" << (symbol.Container ? 6 : 2) << "\" ";
        if (docked)
            out << "fill=\"" << Fills[shade] << "\" stroke=\"" << Strokes[shade] << "\"";
        else
            out << "fill=\"#ffffff\" stroke=\"#d03030\" stroke-dasharray=\"4 2\"";
        std::string label = symbol.Label.empty() ? symbol.Name : symbol.Label;
        if (selection.Summary)
            label += ": " + std::to_string(selection.Docked[index]);
        out << "><title>" << XmlEscaped(symbol.Name + " (" + symbol.LateType + ")")
            << (symbol.Label.empty() ? "" : XmlEscaped(": " + symbol.Label)) << "</title></rect>\n";
        // A label is drawn only where it fits: about 0.6 em a character.
        const double size = std::clamp(std::min(w / 8, h / 2), 7.0, 14.0);
        // In a box of 80 by 30 the size is min(10, 15) = 10: 12 characters need 0.6 * 10 * 12 + 6
        // = 78 and fit, 13 need 84 and do not. The length counts bytes, so a non-ASCII label
        // counts as longer.
        if (h >= 10 && 0.6 * size * static_cast<double>(label.size()) + 6 <= w)
            out << "<text x=\"" << Fixed(x + 3) << "\" y=\"" << Fixed(y + size + 1)
                << "\" font-size=\"" << Fixed(size) << "\">" << XmlEscaped(label) << "</text>\n";
    }
    // Links come in a second pass because SVG paints in document order: drawn along with the
    // boxes, they could be covered by a later box.
    for (std::size_t i = 0; i < view.Symbols.size(); ++i) {
        const SnapshotSymbol& symbol = view.Symbols[i];
        if (!selection.Drawn[i] || symbol.Father < 0 || !selection.Drawn[symbol.Father] ||
            !Finite(symbol.Bounds))
            continue;
        const SnapshotSymbol& father = view.Symbols[symbol.Father];
        if (!Finite(father.Bounds))
            continue;
        const Point end = NearestBorder(symbol.Bounds, father.Bounds);
        out << "<line class=\"father\" x1=\""
            << Fixed(frame.X(symbol.Bounds.Min1 / 2 + symbol.Bounds.Max1 / 2)) << "\" y1=\""
            << Fixed(frame.Y(symbol.Bounds.Min2 / 2 + symbol.Bounds.Max2 / 2)) << "\" x2=\""
            << Fixed(frame.X(end.X)) << "\" y2=\"" << Fixed(frame.Y(end.Y)) << "\"/>\n";
    }
    if (!routes)
        return;
    for (const auto& route : view.Routes) {
        out << "<polyline class=\"route\" points=\"";
        // Points that are not finite are dropped, and the line joins the ones on either side.
        for (const auto& point : route.Points)
            if (std::isfinite(point.X) && std::isfinite(point.Y))
                out << Fixed(frame.X(point.X)) << "," << Fixed(frame.Y(point.Y)) << " ";
        out << "\"><title>" << XmlEscaped(route.Name) << "</title></polyline>\n";
    }
}

}  // namespace

// Works in two passes: the first chooses and places the panels, the second draws them into a side
// buffer. The drawing must be finished before the output starts, because the opening tag needs the
// full height, and that depends on how many depths the drawing met. Views without the focused
// symbol take no room.
void WriteSvg(const std::vector<FileSnapshot>& files, std::ostream& out,
              const SvgOptions& options) {
    struct Panel {
        const FileSnapshot* File;
        const SnapshotView* View;
        Selection Chosen;
        bool Routes;
        Frame Placement;
        double Top;
    };
    std::vector<Panel> panels;
    double top = 0;
    for (const auto& file : files)
        for (const auto& view : file.Views) {
            auto selection = Select(view, options);
            if (!selection)
                continue;
            const bool routes = options.Routes && !selection->Summary;
            double height = 0;
            const Frame frame = FrameFor(view, *selection, routes, top, height);
            panels.push_back({&file, &view, std::move(*selection), routes, frame, top});
            top += height;
        }
    std::ostringstream drawing;
    std::set<int> depths;  // 0: not docked
    for (const auto& panel : panels)
        WriteView(panel.File->File, *panel.View, panel.Chosen, panel.Routes, panel.Placement,
                  panel.Top, depths, drawing);
    // The legend shows the depths drawn, nine to a row.
    constexpr int PerRow = 9;
    const double legendTop = top;
    // Rounds up to whole rows: 9 depths take (9 + 8) / 9 = 1 row and 10 take 18 / 9 = 2. An empty
    // picture still gets one row.
    const auto rows =
        static_cast<double>((std::max<std::size_t>(depths.size(), 1) + PerRow - 1) / PerRow);
    top += 12 + 20 * rows;
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << PanelWidth << "\" height=\""
        << Fixed(top) << "\" viewBox=\"0 0 " << PanelWidth << " " << Fixed(top) << "\">\n"
        << "<style>text{font-family:sans-serif;fill:#222}.title{font-size:15px;font-weight:bold}"
           "rect{stroke-width:1.2}.father{stroke:#777;stroke-width:0.8;stroke-dasharray:2 2}"
           ".route{fill:none;stroke:#1f3b8c;stroke-width:1.5}</style>\n"
        << "<rect x=\"0\" y=\"0\" width=\"" << PanelWidth << "\" height=\"" << Fixed(top)
        << "\" fill=\"#fafafa\" stroke=\"none\"/>\n"
        << drawing.str() << "<g font-size=\"11\">\n";
    int slot = 0;
    for (const int depth : depths) {
        const double x = Margin + (slot % PerRow) * 110;
        const double y = legendTop + 8 + (slot / PerRow) * 20;
        ++slot;
        out << "<rect x=\"" << x << "\" y=\"" << Fixed(y) << "\" width=\"14\" height=\"14\" ";
        if (depth == 0)
            out << "fill=\"#fff\" stroke=\"#d03030\" stroke-dasharray=\"4 2\"/>";
        else
            out << "fill=\"" << Fills[(depth - 1) % 6] << "\" stroke=\"" << Strokes[(depth - 1) % 6]
                << "\"/>";
        out << "<text x=\"" << x + 18 << "\" y=\"" << Fixed(y + 11) << "\">"
            << (depth == 0 ? std::string("not docked") : "depth " + std::to_string(depth))
            << "</text>\n";
    }
    out << "</g>\n</svg>\n";
}

}  // namespace veldock
