// Writes a generated diagram as a scenario file.
#include <algorithm>
#include <charconv>
#include <string>

#include "support/generator/DiagramGenerator.h"

namespace veldock {
namespace {

// Gives the shortest text that reads back as the same double, whatever the locale: 600.0 becomes
// 600 and 1464.91 stays as it is. The test for zero also catches -0.0, which would otherwise print
// with its sign.
std::string Number(double value) {
    if (value == 0.0)
        return "0";
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

std::string BoxText(const GeneratedBox& box) {
    return Number(box.Min1) + "," + Number(box.Max1) + "," + Number(box.Min2) + "," +
           Number(box.Max2);
}

// Flags appear only when set. The parent is not written, so nesting shows only through the boxes
// and the expect lines.
void WriteSymbol(const GeneratedSymbol& symbol, std::ostream& out) {
    out << "symbol " << symbol.Name << " type=" << symbol.LateType
        << " box=" << BoxText(symbol.Box);
    if (symbol.Candidate)
        out << " candidate";
    if (symbol.KindA)
        out << " kindA";
    if (symbol.KindB)
        out << " kindB";
    if (symbol.PLM)
        out << " plm";
    out << '\n';
}

}  // namespace

// Symbols come before ports and ports before routes, so each name is declared before a later line
// refers to it.
void WriteScenario(const GeneratedDiagram& diagram, std::ostream& out) {
    const GeneratorOptions& options = diagram.Options;
    // The route count comes from the list, since the option may still be -1.
    out << "# A generated diagram: veldock gen --symbols " << options.Symbols << " --depth "
        << options.Depth << " --branching " << options.Branching << " --routes "
        << diagram.Routes.size() << " --seed " << options.Seed << "\n";
    out << "view " << diagram.ViewName;
    if (diagram.ViewType != "ZULMemDIFView")
        out << " type=" << diagram.ViewType;
    out << '\n';
    for (const auto& symbol : diagram.Symbols)
        WriteSymbol(symbol, out);
    for (const auto& port : diagram.Ports)
        out << "port " << port.Name << " on " << diagram.Symbols[port.Symbol].Name << '\n';
    for (const auto& route : diagram.Routes) {
        out << "route " << route.Name << " from " << diagram.Ports[route.StartPort].Name << " to "
            << diagram.Ports[route.EndPort].Name << " points=";
        for (std::size_t i = 0; i < route.Points.size(); ++i)
            out << (i ? ";" : "") << Number(route.Points[i].first) << ","
                << Number(route.Points[i].second);
        out << '\n';
    }
    out << "dock " << diagram.ViewName << '\n';

    // These pointers stay valid because the diagram is not changed while they are in use.
    std::vector<const GeneratedSymbol*> plain;
    for (const auto& symbol : diagram.Symbols)
        if (!symbol.Container)
            plain.push_back(&symbol);
    if (plain.empty())
        return;
    out << "# Sampled plain symbols end in their innermost enclosing container.\n";
    const std::size_t samples = std::min<std::size_t>(10, plain.size());
    for (std::size_t i = 0; i < samples; ++i) {
        // Spreads the samples evenly over the list: with 25 plain symbols and 10 samples the
        // indices are 0, 2, 5, 7 and so on up to 22. With ten or fewer, each symbol is taken once.
        const GeneratedSymbol& symbol = *plain[i * plain.size() / samples];
        const std::string father =
            symbol.Parent < 0 ? diagram.ViewName : diagram.Symbols[symbol.Parent].Name;
        out << "expect father " << symbol.Name << ' ' << father << '\n';
    }
}

}  // namespace veldock
