#include <cmath>
#include <cstdio>
#include <fstream>
#include <utility>
#include <vector>

#include "output/FileCause.h"
#include "output/Writers.h"
#include "script/Numbers.h"

namespace veldock {
namespace {

// The length of the well-formed UTF-8 sequence that starts at `at`, or 0 when it is not one
// (overlong forms, surrogates and code points above U+10FFFF included).
std::size_t Utf8Length(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

std::string UnicodeEscape(unsigned char byte) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", byte);
    return buffer;
}

// A JSON string. A byte that is not part of well-formed UTF-8 is read as Latin-1 and
// escaped, so that the output stays valid whatever a name or label holds.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            const std::size_t length = Utf8Length(text, i);
            if (length == 0) {
                out += UnicodeEscape(byte);
                continue;
            }
            out.append(text, i, length);
            i += length - 1;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += UnicodeEscape(byte);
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
        const std::string* father = symbol.Father >= 0    ? &view.Symbols[symbol.Father].Name
                                    : symbol.Father == -1 ? &view.Name
                                                          : nullptr;
        const auto difference = FileDifferenceOf(view, symbol);
        out << (i ? "," : "") << "\n    ";
        WriteSymbolJson(symbol, father, difference ? &difference->Cause : nullptr, out);
    }
    out << "],\"routes\":[";
    for (std::size_t i = 0; i < view.Routes.size(); ++i) {
        out << (i ? "," : "") << "\n    ";
        WriteRouteJson(view.Routes[i], out);
    }
    out << "]}";
}

}  // namespace

std::string JsonString(const std::string& text) {
    return Quoted(text);
}

void WriteSymbolJson(const SnapshotSymbol& symbol, const std::string* father,
                     const std::string* cause, std::ostream& out) {
    out << "{\"name\":" << Quoted(symbol.Name) << ",\"type\":" << Quoted(symbol.LateType)
        << ",\"box\":" << BoxArray(symbol.Bounds) << ",\"position\":[" << Number(symbol.Position.X)
        << "," << Number(symbol.Position.Y)
        << "],\"father\":" << (father ? Quoted(*father) : "null")
        << ",\"docks\":" << (symbol.Container || symbol.Containee ? "true" : "false")
        << ",\"depth\":" << symbol.Depth
        << ",\"label\":" << (symbol.Label.empty() ? "null" : Quoted(symbol.Label))
        << ",\"fileParent\":" << (symbol.FileParent.empty() ? "null" : Quoted(symbol.FileParent))
        << ",\"cause\":" << (cause ? Quoted(*cause) : "null") << "}";
}

void WriteRouteJson(const SnapshotRoute& route, std::ostream& out) {
    out << "{\"name\":" << Quoted(route.Name) << ",\"points\":[";
    for (std::size_t j = 0; j < route.Points.size(); ++j)
        out << (j ? "," : "") << "[" << Number(route.Points[j].X) << ","
            << Number(route.Points[j].Y) << "]";
    out << "]}";
}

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

bool WriteToFile(const std::string& path, const std::function<void(std::ostream&)>& writer,
                 std::string& error) {
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    writer(out);
    out.flush();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace veldock
