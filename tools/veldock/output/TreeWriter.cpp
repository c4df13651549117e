#include <string>

#include "output/Writers.h"
#include "script/Numbers.h"

namespace veldock {
namespace {

std::string BoxText(const Box& box) {
    return FormatNumber(box.Min1) + "," + FormatNumber(box.Max1) + "," + FormatNumber(box.Min2) +
           "," + FormatNumber(box.Max2);
}

void WriteNode(const SnapshotView& view, int index, int depth, std::ostream& out) {
    const SnapshotSymbol& symbol = view.Symbols[index];
    out << std::string(2 * static_cast<std::size_t>(depth), ' ') << symbol.Name << " ("
        << symbol.LateType << ") box=" << BoxText(symbol.Bounds) << '\n';
    for (const int child : symbol.Children)
        WriteNode(view, child, depth + 1, out);
}

}  // namespace

void WriteTree(const std::vector<FileSnapshot>& files, std::ostream& out) {
    for (const auto& file : files) {
        out << "== " << file.File << '\n';
        for (const auto& view : file.Views) {
            out << "view " << view.Name << " (" << view.LateType << ")\n";
            for (const int top : view.TopLevel)
                WriteNode(view, top, 1, out);
            std::string undocked;
            for (const auto& symbol : view.Symbols)
                if (symbol.Father == -2)
                    undocked += " " + symbol.Name;
            if (!undocked.empty())
                out << "  not docked:" << undocked << '\n';
        }
    }
}

}  // namespace veldock
