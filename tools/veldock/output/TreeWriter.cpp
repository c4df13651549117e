/*
 * Prints docking trees as indented text, with label and file parent only where they are set.
 * WriteTree takes files and views in order and hands each top-level index to WriteNode, which
 * follows the Children indices down from there. Symbols whose father is -2 are gathered from the
 * flat list into one closing line per view.
 */
#include <string>
#include <utility>
#include <vector>

#include "output/Writers.h"
#include "script/Lexer.h"
#include "script/Numbers.h"

namespace veldock {
namespace {

std::string BoxText(const Box& box) {
    return FormatNumber(box.Min1) + "," + FormatNumber(box.Max1) + "," + FormatNumber(box.Min2) +
           "," + FormatNumber(box.Max2);
}

// Depth first with a stack of its own: a docking tree may be nested deeper than the call
// stack allows.
void WriteNode(const SnapshotView& view, int top, std::ostream& out) {
    // Top-level symbols start at depth 1, two spaces in, below the unindented line of their view.
    std::vector<std::pair<int, std::size_t>> pending{{top, 1}};
    while (!pending.empty()) {
        const auto [index, depth] = pending.back();
        pending.pop_back();
        const SnapshotSymbol& symbol = view.Symbols[index];
        out << std::string(2 * depth, ' ') << symbol.Name << " (" << symbol.LateType
            << ") box=" << BoxText(symbol.Bounds);
        if (!symbol.Label.empty())
            out << " label=" << QuoteString(symbol.Label);
        if (!symbol.FileParent.empty())
            out << " file-parent=" << symbol.FileParent;
        out << '\n';
        // Pushed in reverse because the last one pushed is popped first: children 4 and 7 go in as
        // 7, 4, so 4 and its whole subtree are printed before 7.
        for (auto child = symbol.Children.rbegin(); child != symbol.Children.rend(); ++child)
            pending.emplace_back(*child, depth + 1);
    }
}

}  // namespace

void WriteTree(const std::vector<FileSnapshot>& files, std::ostream& out) {
    for (const auto& file : files) {
        out << "== " << file.File << '\n';
        for (const auto& view : file.Views) {
            out << "view " << view.Name << " (" << view.LateType << ")";
            if (view.HasBounds)
                out << " box=" << BoxText(view.Bounds);
            out << '\n';
            for (const int top : view.TopLevel)
                WriteNode(view, top, out);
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
