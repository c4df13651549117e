/*
 * Turns a Diagram into scenario text in one pass over its pages: a view line, its symbols, then
 * its routes, each after its ports; the dock lines come last. One NameMaker serves the whole text,
 * so no view, symbol, route or port shares a name with another. The names given to a page's shapes
 * are kept by shape index, and parents, notes and ports are looked up there. A shape's file parent
 * must therefore stand before it in Page::Shapes, and all shapes of a page are named before its
 * edges are written.
 */
#include "import/Scenario.h"

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "script/FlatIndex.h"
#include "script/Lexer.h"
#include "script/Numbers.h"

namespace veldock::import {
namespace {

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '-';
}

// Names: [A-Za-z_][A-Za-z0-9_.-]*, `none` reserved. Every other byte becomes `_`; a name
// that would start with a digit, `.` or `-` gets a leading `_`; a taken one a suffix.
class NameMaker {
public:
    explicit NameMaker(std::size_t expected) { Index.Reserve(expected); }

    // The id `2 a` becomes `2_a` and then `_2_a`; if that is taken, `_2_a_2`. The fallback serves
    // only an empty `wanted`, and goes through the same steps.
    std::string Make(std::string_view wanted, std::string_view fallback) {
        std::string name;
        for (const char c : wanted)
            name += IsNameChar(c) ? c : '_';
        if (name.empty())
            name = fallback;
        const char first = name.front();
        if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z') || first == '_'))
            name = "_" + name;
        if (name == "none")
            name = "_none";
        // Tested only after the rewriting, because different ids can become alike: `a b` and `a/b`
        // both give `a_b`.
        if (Take(name))
            return name;
        // A suffixed name may be taken too, by an id written that way in the file, so the count
        // goes on until one is free.
        for (int suffix = 2;; ++suffix) {
            std::string unique = name + "_" + std::to_string(suffix);
            if (Take(unique))
                return unique;
        }
    }

private:
    // True when the name was free; it is taken from now on.
    bool Take(const std::string& name) {
        const auto nameAt = [this](std::uint32_t at) { return std::string_view(Taken[at]); };
        // The index is given the position the name is about to have in Taken, so the push_back
        // must follow each successful insertion, with nothing added in between.
        if (!Index.InsertNew(name, static_cast<std::uint32_t>(Taken.size()), nameAt))
            return false;
        Taken.push_back(name);
        return true;
    }

    // A deque's push_back does not move the strings already held, so views of them stay valid.
    std::deque<std::string> Taken;
    FlatIndex<std::string_view> Index;
};

// Numbers with a separator between them: a box's four, a point's two.
void AppendNumbers(std::string& out, std::initializer_list<double> values, char separator) {
    bool first = true;
    for (const double value : values) {
        if (!std::exchange(first, false))
            out += separator;
        AppendNumber(out, value);
    }
}

}  // namespace

std::optional<ContainerRule> ParseContainerRule(std::string_view text) {
    if (text == "nested")
        return ContainerRule::Nested;
    if (text == "state")
        return ContainerRule::State;
    if (text == "system")
        return ContainerRule::System;
    return std::nullopt;
}

std::string LateTypeOf(const Page& page, int shape, ContainerRule rule) {
    const Shape& entry = page.Shapes[shape];
    switch (entry.Kind) {
    case ShapeKind::Initial:
        return "VELSMInitialState";
    case ShapeKind::Final:
        return "VELSMFinalState";
    case ShapeKind::Plain:
        return "VELUseCase";
    case ShapeKind::Container:
        break;
    }
    // FileParentOf skips groups, so under `nested` a container that lies only in a group still
    // counts as top level and becomes a VELUseCaseSystem.
    if (rule == ContainerRule::State ||
        (rule == ContainerRule::Nested && FileParentOf(page, shape) >= 0))
        return "VELSMState";
    return "VELUseCaseSystem";
}

namespace {

std::string NameOfShape(const Shape& shape) {
    return shape.Label.empty() ? shape.Id : shape.Label;
}

// How the file holds a symbol beyond its file parent, as the report and the studio show it.
std::string FileNoteOf(const Page& page, int shape, const std::vector<std::string>& names) {
    std::vector<std::string> notes;
    const int group = GroupOf(page, shape);
    // A group's entry in `names` is empty, so its label or id is shown; a file parent is a symbol
    // and has a scenario name.
    if (group >= 0)
        notes.push_back("in " + std::string(page.Shapes[group].Rotated ? "rotated " : "") +
                        "group " + NameOfShape(page.Shapes[group]));
    const int parent = FileParentOf(page, shape);
    if (parent >= 0 && page.Shapes[parent].Collapsed)
        notes.push_back("in collapsed " + names[parent]);
    if (parent >= 0 && page.Shapes[parent].Rotated)
        notes.push_back("in rotated " + names[parent]);
    if (page.FolderPage >= 0)
        notes.push_back("in closed folder " + page.Name);
    // A symbol in a rotated group G within a collapsed A gets `in rotated group G; in collapsed
    // A`.
    std::string text;
    for (const auto& note : notes)
        text += (text.empty() ? "" : "; ") + note;
    return text;
}

}  // namespace

ImportedScenario WriteScenario(const Diagram& diagram, ContainerRule rule,
                               std::string_view source) {
    ImportedScenario scenario;
    // An upper bound on the names: one page with 10 shapes and 4 edges gives 1 + 10 + 12 = 23.
    // Parts and groups take no name, and an end without a symbol gets no port.
    std::size_t expected = diagram.Pages.size();
    for (const Page& page : diagram.Pages)
        expected += page.Shapes.size() + 3 * page.Edges.size();  // a route and its two ports
    NameMaker names(expected);
    // The text is appended to as it is written: a million symbols' lines through a stream's
    // insertions cost more than their characters.
    std::string out;
    // The views may point into temporaries such as a std::to_string result; those live until the
    // call is over, and `out` has copied them by then.
    const auto line = [&out](std::initializer_list<std::string_view> parts) {
        for (const std::string_view part : parts)
            out += part;
    };
    line({"# imported from ", source, ": ", std::to_string(diagram.Pages.size()), " page(s)\n"});
    for (std::size_t p = 0; p < diagram.Pages.size(); ++p) {
        const Page& page = diagram.Pages[p];
        const std::string view = names.Make(page.Name, "page");
        scenario.ViewNames.push_back(view);
        auto& shapeNames = scenario.ShapeNames.emplace_back();
        std::size_t parts = 0;
        for (const Shape& shape : page.Shapes)
            parts += shape.Role != ShapeRole::Symbol;
        line({"\nview ", view, "   # ", std::to_string(page.Shapes.size() - parts), " symbol(s), ",
              std::to_string(parts), " part(s) and group(s), ", std::to_string(page.Edges.size()),
              " edge(s)\n"});
        for (std::size_t s = 0; s < page.Shapes.size(); ++s) {
            const Shape& shape = page.Shapes[s];
            const int parent = FileParentOf(page, static_cast<int>(s));
            // At this point shapeNames holds only the shapes before `s`, so a parent with a higher
            // index would be read out of bounds.
            const std::string parentName = parent >= 0 ? shapeNames[parent] : view;
            if (shape.Role != ShapeRole::Symbol) {
                // The empty entry keeps shapeNames in step with page.Shapes; without it every
                // later index would name the wrong shape.
                shapeNames.emplace_back();
                if (shape.Role == ShapeRole::Part)
                    scenario.Parts.push_back({shape.Id, shape.Label, parentName});
                continue;
            }
            shapeNames.push_back(names.Make(shape.Id, "shape"));
            line({"symbol ", shapeNames.back(),
                  " type=", LateTypeOf(page, static_cast<int>(s), rule), " box="});
            // Both ends of the first axis come before both ends of the second, not corner by
            // corner.
            AppendNumbers(
                out, {shape.Bounds.Min1, shape.Bounds.Max1, shape.Bounds.Min2, shape.Bounds.Max2},
                ',');
            if (!shape.Label.empty())
                line({" label=", QuoteString(shape.Label)});
            line({" file-parent=", parentName});
            const std::string note = FileNoteOf(page, static_cast<int>(s), shapeNames);
            if (!note.empty())
                line({" file-note=", QuoteString(note)});
            out += '\n';
        }
        for (const Edge& edge : page.Edges) {
            const std::string route = names.Make(edge.Id, "edge");
            // An edge that ends on a part ends on the symbol it is part of.
            const auto port = [&](int end, const char* suffix) {
                if (end >= 0 && page.Shapes[end].Role != ShapeRole::Symbol)
                    end = FileParentOf(page, end);
                // Covers an end that names no shape as well as a part with no symbol around it.
                if (end < 0)
                    return std::string("-");
                // Route `e1` gets `e1.from` and `e1.to`, with a suffix should a name in the file
                // already be the same.
                const std::string name = names.Make(route + suffix, "port");
                line({"port ", name, " on ", shapeNames[end], "\n"});
                return name;
            };
            // Each call also writes its port line to `out`, so both calls must come before the
            // route line that names the ports.
            const std::string from = port(edge.Source, ".from");
            const std::string to = port(edge.Target, ".to");
            line({"route ", route, " from ", from, " to ", to, " points="});
            for (std::size_t i = 0; i < edge.Points.size(); ++i) {
                // Semicolons part the points and commas the two coordinates, as in x1,y1;x2,y2.
                if (i)
                    out += ';';
                AppendNumbers(out, {edge.Points[i].X, edge.Points[i].Y}, ',');
            }
            out += '\n';
        }
    }
    out += '\n';
    // Uses the names as Make returned them, so each dock line matches its view line even where the
    // page's name was changed.
    for (const auto& view : scenario.ViewNames)
        line({"dock ", view, "\n"});
    scenario.Text = std::move(out);
    return scenario;
}

}  // namespace veldock::import
