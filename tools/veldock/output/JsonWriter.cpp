/*
 * Turns snapshots of finished runs into JSON, as a whole document or as a single symbol or route.
 * Small append functions add quoted strings, numbers and objects to the end of a std::string. For
 * a whole document that string belongs to a JsonBuffer, which passes the text on in pieces and
 * writes the rest when it is destroyed; for a single object it is a local string. Separators and
 * brackets are placed by hand, so a new field must bring its own comma.
 */
#include <cmath>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <string>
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
    // Lead bytes 0xC0 and 0xC1 are missing because they could only start overlong forms. ASCII
    // bytes and stray continuation bytes also end in 0, so the caller must deal with ASCII first.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Only the second byte's range depends on the lead. Below 0xA0 after 0xE0 the form is
        // overlong, and above 0x9F after 0xED it is a surrogate: ED A0 80 would be U+D800 and is
        // refused.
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

void AppendUnicodeEscape(std::string& out, unsigned char byte) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", byte);
    out += buffer;
}

// The number of characters from `at` on that a JSON string holds as they are.
std::size_t PlainRun(const std::string& text, std::size_t at) {
    std::size_t end = at;
    for (; end < text.size(); ++end) {
        const auto byte = static_cast<unsigned char>(text[end]);
        if (byte >= 0x80 || byte < 0x20 || byte == '"' || byte == '\\')
            break;
    }
    return end - at;
}

// A JSON string. A byte that is not part of well-formed UTF-8 is read as Latin-1 and
// escaped, so that the output stays valid whatever a name or label holds.
void AppendQuoted(std::string& out, const std::string& text) {
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A run of plain characters, most names whole, goes in at once.
        const std::size_t plain = PlainRun(text, i);
        if (plain > 0) {
            out.append(text, i, plain);
            // The loop's own ++i takes the last step: a run of 5 from 0 sets i to 4, and the next
            // turn starts at 5.
            i += plain - 1;
            continue;
        }
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            const std::size_t length = Utf8Length(text, i);
            if (length == 0) {
                AppendUnicodeEscape(out, byte);
                continue;
            }
            out.append(text, i, length);
            i += length - 1;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            AppendUnicodeEscape(out, byte);
        } else {
            out += c;
        }
    }
    out += '"';
}

void AppendQuotedOrNull(std::string& out, const std::string* text) {
    if (text)
        AppendQuoted(out, *text);
    else
        out += "null";
}

// JSON has no NaN or infinity: those become strings in the scenario's spelling.
void AppendJsonNumber(std::string& out, double value) {
    if (std::isfinite(value))
        AppendNumber(out, value);
    else
        AppendQuoted(out, FormatNumber(value));
}

// An array of numbers: a point or a box.
void AppendNumbers(std::string& out, std::initializer_list<double> values) {
    out += '[';
    for (const double value : values) {
        // The last character written decides on the comma, so the opening bracket must already be
        // in this string and no flush may come between.
        if (out.back() != '[')
            out += ',';
        AppendJsonNumber(out, value);
    }
    out += ']';
}

// Serves both the whole document and WriteSymbolJson, so a symbol has the same fields in either.
// The symbol holds its father only as an index, so the caller looks up the name and judges the
// cause; a null pointer for either is written as null.
void AppendSymbol(std::string& out, const SnapshotSymbol& symbol, const std::string* father,
                  const std::string* cause) {
    out += "{\"name\":";
    AppendQuoted(out, symbol.Name);
    out += ",\"type\":";
    AppendQuoted(out, symbol.LateType);
    out += ",\"box\":";
    AppendNumbers(out,
                  {symbol.Bounds.Min1, symbol.Bounds.Max1, symbol.Bounds.Min2, symbol.Bounds.Max2});
    out += ",\"position\":";
    AppendNumbers(out, {symbol.Position.X, symbol.Position.Y});
    out += ",\"father\":";
    AppendQuotedOrNull(out, father);
    out += ",\"docks\":";
    out += symbol.Container || symbol.Containee ? "true" : "false";
    out += ",\"depth\":";
    out += std::to_string(symbol.Depth);
    out += ",\"label\":";
    AppendQuotedOrNull(out, symbol.Label.empty() ? nullptr : &symbol.Label);
    out += ",\"fileParent\":";
    AppendQuotedOrNull(out, symbol.FileParent.empty() ? nullptr : &symbol.FileParent);
    out += ",\"cause\":";
    AppendQuotedOrNull(out, cause);
    out += '}';
}

void AppendRoute(std::string& out, const SnapshotRoute& route) {
    out += "{\"name\":";
    AppendQuoted(out, route.Name);
    out += ",\"points\":[";
    for (std::size_t j = 0; j < route.Points.size(); ++j) {
        if (j)
            out += ',';
        AppendNumbers(out, {route.Points[j].X, route.Points[j].Y});
    }
    out += "]}";
}

// The text gathers here and goes to the stream in large pieces: a stream's insertion per field
// costs more than the field's text.
class JsonBuffer {
public:
    // The length is checked only before text is added, so a piece that starts just under the limit
    // runs past it. Reserving twice the limit lets it do so without a new allocation, up to
    // another 1,048,576 characters.
    explicit JsonBuffer(std::ostream& out) : Out(out) { Text.reserve(2 * FlushAt); }
    // The end of the text reaches the stream only here, so the stream must outlive the buffer.
    ~JsonBuffer() { Flush(); }
    JsonBuffer(const JsonBuffer&) = delete;
    JsonBuffer& operator=(const JsonBuffer&) = delete;

    // The text to append to; flushed once it is long enough.
    std::string& Append() {
        if (Text.size() >= FlushAt)
            Flush();
        return Text;
    }

private:
    static constexpr std::size_t FlushAt = 1u << 20;
    void Flush() {
        Out.write(Text.data(), static_cast<std::streamsize>(Text.size()));
        Text.clear();
    }
    std::ostream& Out;
    std::string Text;
};

// Depth first with a stack of its own: a docking tree may be nested deeper than the call
// stack allows. Each entry is a node and how many of its children are written already.
void WriteTreeNode(const SnapshotView& view, int top, JsonBuffer& buffer) {
    std::vector<std::pair<int, std::size_t>> open;
    const auto start = [&](int index) {
        std::string& out = buffer.Append();
        out += "{\"name\":";
        AppendQuoted(out, view.Symbols[index].Name);
        out += ",\"children\":[";
        open.emplace_back(index, 0);
    };
    start(top);
    while (!open.empty()) {
        auto& [index, written] = open.back();
        const std::vector<int>& children = view.Symbols[index].Children;
        // All children are written, so the node is closed. For a node a with children b and c, a
        // opens, b is written to its end, the count of 1 brings a comma, c follows, and then a
        // closes.
        if (written == children.size()) {
            buffer.Append() += "]}";
            open.pop_back();
            continue;
        }
        if (written)
            buffer.Append() += ',';
        // start may move the stack's storage, so index and written must not be used after this
        // call. The increment is done before start runs, and the next turn fetches both again.
        start(children[written++]);
    }
}

void WriteView(const SnapshotView& view, JsonBuffer& buffer) {
    std::string& head = buffer.Append();
    head += "{\"name\":";
    AppendQuoted(head, view.Name);
    head += ",\"type\":";
    AppendQuoted(head, view.LateType);
    head += ",\"tree\":[";
    for (std::size_t i = 0; i < view.TopLevel.size(); ++i) {
        if (i)
            buffer.Append() += ',';
        WriteTreeNode(view, view.TopLevel[i], buffer);
    }
    buffer.Append() += "],\"symbols\":[";
    const SymbolsByName names(view);
    for (std::size_t i = 0; i < view.Symbols.size(); ++i) {
        const SnapshotSymbol& symbol = view.Symbols[i];
        // A father of -1 stands for the view itself and gives its name; -2, not docked, gives
        // null. The pointers refer to the snapshot, which outlives them.
        const std::string* father = symbol.Father >= 0    ? &view.Symbols[symbol.Father].Name
                                    : symbol.Father == -1 ? &view.Name
                                                          : nullptr;
        const auto difference = FileDifferenceOf(view, symbol, names);
        std::string& out = buffer.Append();
        out += i ? ",\n    " : "\n    ";
        AppendSymbol(out, symbol, father, difference ? &difference->Cause : nullptr);
    }
    buffer.Append() += "],\"routes\":[";
    for (std::size_t i = 0; i < view.Routes.size(); ++i) {
        std::string& out = buffer.Append();
        out += i ? ",\n    " : "\n    ";
        AppendRoute(out, view.Routes[i]);
    }
    buffer.Append() += "]}";
}

}  // namespace

std::string JsonString(const std::string& text) {
    std::string quoted;
    AppendQuoted(quoted, text);
    return quoted;
}

void WriteSymbolJson(const SnapshotSymbol& symbol, const std::string* father,
                     const std::string* cause, std::ostream& out) {
    std::string text;
    AppendSymbol(text, symbol, father, cause);
    out << text;
}

void WriteRouteJson(const SnapshotRoute& route, std::ostream& out) {
    std::string text;
    AppendRoute(text, route);
    out << text;
}

// Ends with the last text still in the buffer: its destructor writes it as the function returns,
// so the stream's state tells of success only after the call.
void WriteJson(const std::vector<FileSnapshot>& files, std::ostream& out) {
    JsonBuffer buffer(out);
    buffer.Append() += "{\"files\":[";
    for (std::size_t f = 0; f < files.size(); ++f) {
        const FileSnapshot& file = files[f];
        std::string& head = buffer.Append();
        head += f ? ",\n {\"file\":" : "\n {\"file\":";
        AppendQuoted(head, file.File);
        head += ",\"views\":[";
        for (std::size_t v = 0; v < file.Views.size(); ++v) {
            buffer.Append() += v ? ",\n  " : "\n  ";
            WriteView(file.Views[v], buffer);
        }
        buffer.Append() += "],\n  \"events\":[";
        for (std::size_t e = 0; e < file.Events.size(); ++e) {
            std::string& line = buffer.Append();
            if (e)
                line += ',';
            AppendQuoted(line, file.Events[e]);
        }
        buffer.Append() += "]}";
    }
    buffer.Append() += "\n]}\n";
}

bool WriteToFile(const std::string& path, const std::function<void(std::ostream&)>& writer,
                 std::string& error) {
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    writer(out);
    // Text may still sit in the stream's own buffer; without this flush a full disk could show
    // only when the file closes, after the check below.
    out.flush();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace veldock
