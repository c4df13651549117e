#include <cmath>
#include <cstdio>
#include <fstream>
#include <utility>
#include <vector>

#include "output/Writers.h"
#include "script/Numbers.h"

namespace veldock {
namespace {

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", byte);
            out += buffer;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// JSON has no NaN or infinity: those become strings in the scenario's spelling.
std::string Number(double value) {
    if (!std::isfinite(value))
        return Quoted(FormatNumber(value));
    return FormatNumber(value);
}

std::string BoxArray(const Box& box) {
    return "[" + Number(box.Min1) + "," + Number(box.Max1) + "," + Number(box.Min2) + "," +
           Number(box.Max2) + "]";
}

// Depth first with a stack of its own: a docking tree may be nested deeper than the call
// stack allows. Each entry is a node and how many of its children are written already.
void WriteTreeNode(const SnapshotView& view, int top, std::ostream& out) {
    std::vector<std::pair<int, std::size_t>> open;
    const auto start = [&](int index) {
        out << "{\"name\":" << Quoted(view.Symbols[index].Name) << ",\"children\":[";
        open.emplace_back(index, 0);
    };
    start(top);
    while (!open.empty()) {
        auto& [index, written] = open.back();
        const std::vector<int>& children = view.Symbols[index].Children;
        if (written == children.size()) {
            out << "]}";
            open.pop_back();
            continue;
        }
        if (written)
            out << ',';
        start(children[written++]);
    }
}

void WriteView(const SnapshotView& view, std::ostream& out) {
    out << "{\"name\":" << Quoted(view.Name) << ",\"type\":" << Quoted(view.LateType)
        << ",\"tree\":[";
    for (std::size_t i = 0; i < view.TopLevel.size(); ++i) {
        if (i)
            out << ',';
        WriteTreeNode(view, view.TopLevel[i], out);
    }
    out << "],\"symbols\":[";
    for (std::size_t i = 0; i < view.Symbols.size(); ++i) {
        const SnapshotSymbol& symbol = view.Symbols[i];
        const std::string father = symbol.Father >= 0    ? Quoted(view.Symbols[symbol.Father].Name)
                                   : symbol.Father == -1 ? Quoted(view.Name)
                                                         : "null";
        out << (i ? "," : "") << "\n    {\"name\":" << Quoted(symbol.Name)
            << ",\"type\":" << Quoted(symbol.LateType) << ",\"box\":" << BoxArray(symbol.Bounds)
            << ",\"position\":[" << Number(symbol.Position.X) << "," << Number(symbol.Position.Y)
            << "],\"father\":" << father << ",\"depth\":" << symbol.Depth << "}";
    }
    out << "],\"routes\":[";
    for (std::size_t i = 0; i < view.Routes.size(); ++i) {
        const SnapshotRoute& route = view.Routes[i];
        out << (i ? "," : "") << "\n    {\"name\":" << Quoted(route.Name) << ",\"points\":[";
        for (std::size_t j = 0; j < route.Points.size(); ++j)
            out << (j ? "," : "") << "[" << Number(route.Points[j].X) << ","
                << Number(route.Points[j].Y) << "]";
        out << "]}";
    }
    out << "]}";
}

}  // namespace

void WriteJson(const std::vector<FileSnapshot>& files, std::ostream& out) {
    out << "{\"files\":[";
    for (std::size_t f = 0; f < files.size(); ++f) {
        const FileSnapshot& file = files[f];
        out << (f ? "," : "") << "\n {\"file\":" << Quoted(file.File) << ",\"views\":[";
        for (std::size_t v = 0; v < file.Views.size(); ++v) {
            out << (v ? "," : "") << "\n  ";
            WriteView(file.Views[v], out);
        }
        out << "],\n  \"events\":[";
        for (std::size_t e = 0; e < file.Events.size(); ++e)
            out << (e ? "," : "") << Quoted(file.Events[e]);
        out << "]}";
    }
    out << "\n]}\n";
}

bool WriteToFile(const std::string& path, const std::vector<FileSnapshot>& files,
                 void (*writer)(const std::vector<FileSnapshot>&, std::ostream&),
                 std::string& error) {
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    writer(files, out);
    out.flush();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace veldock
