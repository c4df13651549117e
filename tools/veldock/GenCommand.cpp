#include <fstream>
#include <iostream>
#include <limits>
#include <string>

#include "Commands.h"
#include "support/generator/DiagramGenerator.h"
#include "script/Numbers.h"

namespace veldock {
namespace {

int GenUsage(const std::string& message) {
    std::cerr << "veldock gen: " << message
              << "\nusage: veldock gen --symbols N [--depth D] [--branching B] [--routes R] "
                 "[--seed S] [--output FILE]\n";
    return 2;
}

}  // namespace

int GenCommand(const std::vector<std::string>& arguments) {
    GeneratorOptions options;
    std::string output;
    bool hasSymbols = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (i + 1 >= arguments.size())
            return GenUsage(name.rfind("--", 0) == 0 ? name + " needs a value"
                                                     : "unexpected argument '" + name + "'");
        const std::string& value = arguments[++i];
        if (name == "--output") {
            output = value;
            continue;
        }
        // A seed is any non-negative 64-bit integer; the sizes are capped to what fits memory.
        const bool seed = name == "--seed";
        const std::int64_t limit = seed ? std::numeric_limits<std::int64_t>::max() : 100'000'000;
        const auto number = ParseInteger(value);
        if (!number || *number < 0 || *number > limit)
            return GenUsage(name + " needs a whole number from 0 to " + std::to_string(limit) +
                            ", got '" + value + "'");
        if (seed) {
            options.Seed = static_cast<std::uint64_t>(*number);
            continue;
        }
        if (name == "--symbols") {
            options.Symbols = static_cast<int>(*number);
            hasSymbols = true;
        } else if (name == "--depth") {
            options.Depth = static_cast<int>(*number);
        } else if (name == "--branching") {
            options.Branching = static_cast<int>(*number);
        } else if (name == "--routes") {
            options.Routes = static_cast<int>(*number);
        } else {
            return GenUsage("unknown option '" + name + "'");
        }
    }
    if (!hasSymbols)
        return GenUsage("--symbols is required");
    const GeneratedDiagram diagram = GenerateDiagram(options);
    if (output.empty()) {
        WriteScenario(diagram, std::cout);
        return std::cout ? 0 : 2;
    }
    std::ofstream file(output, std::ios::binary);
    if (file)
        WriteScenario(diagram, file);
    file.flush();
    if (!file) {
        std::cerr << "veldock gen: cannot write " << output << '\n';
        return 2;
    }
    return 0;
}

}  // namespace veldock
