// The report of symbols whose docking father is not their parent in the diagram file, with
// the geometric reason. Docking is strict containment: a symbol is inside a container only
// when it stays clear of every border, so one that touches its file parent's border is
// docked further out.
#include <map>
#include <unordered_map>

#include "output/Writers.h"

namespace veldock {
namespace {

bool Same(const Box& a, const Box& b) {
    return a.Min1 == b.Min1 && a.Max1 == b.Max1 && a.Min2 == b.Min2 && a.Max2 == b.Max2;
}

bool StrictlyInside(const Box& inner, const Box& outer) {
    return outer.Min1 < inner.Min1 && inner.Max1 < outer.Max1 && outer.Min2 < inner.Min2 &&
           inner.Max2 < outer.Max2;
}

double Area(const Box& box) {
    return (box.Max1 - box.Min1) * (box.Max2 - box.Min2);
}

// The sides of `outer` that `inner` meets (`touching`) or crosses.
std::string Sides(const Box& inner, const Box& outer, bool touching) {
    std::string sides;
    const auto add = [&](bool hit, const char* side) {
        if (hit)
            sides += (sides.empty() ? "" : ", ") + std::string(side);
    };
    if (touching) {
        add(inner.Min1 == outer.Min1, "left");
        add(inner.Max1 == outer.Max1, "right");
        add(inner.Max2 == outer.Max2, "top");
        add(inner.Min2 == outer.Min2, "bottom");
    } else {
        add(inner.Min1 < outer.Min1, "left");
        add(inner.Max1 > outer.Max1, "right");
        add(inner.Max2 > outer.Max2, "top");
        add(inner.Min2 < outer.Min2, "bottom");
    }
    return sides;
}

struct Finding {
    std::string Category;
    std::string Reason;
};

Finding Explain(const SnapshotView& view, const SnapshotSymbol& symbol, int parent) {
    if (symbol.Father == -2)
        return {"not docked", "docked nowhere"};
    const SnapshotSymbol* father = symbol.Father >= 0 ? &view.Symbols[symbol.Father] : nullptr;
    if (parent < 0) {
        // The file puts it on the page, docking inside a container whose box holds it.
        return {"inside a container the file does not nest it in",
                "lies inside " + father->Name + ", which the file does not nest it in"};
    }
    const SnapshotSymbol& file = view.Symbols[parent];
    if (!file.Container)
        return {"file parent no container",
                file.Name + " (" + file.LateType + ") does not dock symbols"};
    if (Same(symbol.Bounds, file.Bounds))
        return {"same box", "has the same box as " + file.Name};
    const std::string out = Sides(symbol.Bounds, file.Bounds, false);
    if (!out.empty())
        return {"sticks out", "sticks out of " + file.Name + " (" + out + ")"};
    const std::string touched = Sides(symbol.Bounds, file.Bounds, true);
    if (!touched.empty())
        return {"touches a border", "touches the " + touched + " border of " + file.Name};
    if (father && StrictlyInside(father->Bounds, file.Bounds))
        return {"inside a smaller sibling",
                "inside " + father->Name + ", a smaller container in " + file.Name};
    if (father && Area(father->Bounds) < Area(file.Bounds))
        return {"overlapping containers",
                "inside " + father->Name + ", which overlaps " + file.Name + " and is smaller"};
    return {"file parent docked elsewhere",
            file.Name + " holds it but is not docked where it could take it"};
}

}  // namespace

void WriteReport(const std::vector<FileSnapshot>& files, std::ostream& out) {
    for (const auto& file : files) {
        std::map<std::string, int> categories;
        int compared = 0;
        int differing = 0;
        out << "== " << file.File << '\n';
        for (const auto& view : file.Views) {
            std::unordered_map<std::string, int> index;
            for (std::size_t i = 0; i < view.Symbols.size(); ++i)
                index.emplace(view.Symbols[i].Name, static_cast<int>(i));
            for (const auto& symbol : view.Symbols) {
                if (symbol.FileParent.empty())
                    continue;
                ++compared;
                const auto found = index.find(symbol.FileParent);
                const int parent = found == index.end() ? -1 : found->second;
                const int fileFather = parent >= 0 ? parent : -1;
                if (symbol.Father == fileFather)
                    continue;
                ++differing;
                const Finding finding = Explain(view, symbol, parent);
                ++categories[finding.Category];
                const std::string father = symbol.Father >= 0    ? view.Symbols[symbol.Father].Name
                                           : symbol.Father == -1 ? view.Name
                                                                 : "none";
                out << "  " << symbol.Name;
                if (!symbol.Label.empty())
                    out << " \"" << symbol.Label << "\"";
                out << ": file parent " << symbol.FileParent << ", docked in " << father << ": "
                    << finding.Reason << '\n';
            }
        }
        out << "  " << differing << " of " << compared
            << " symbol(s) docked elsewhere than their file parent";
        for (const auto& [category, count] : categories)
            out << (category == categories.begin()->first ? ": " : ", ") << category << " "
                << count;
        out << '\n';
        if (categories.count("touches a border"))
            out << "  (a symbol that touches its container's border is not inside it: docking"
                   " takes strict containment)\n";
    }
}

}  // namespace veldock
