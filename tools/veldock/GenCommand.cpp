/*
 * Turns command-line numbers into generator options and writes the generated diagram as a
 * scenario. The options arrive as text and are converted by hand, so that each one gets the same
 * range check and error message, and so that an empty string can mean "not given". All numbers are
 * checked before anything is generated or an output file is opened.
 */
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <string>

#include "Commands.h"
#include "script/Numbers.h"
#include "support/generator/DiagramGenerator.h"

namespace veldock {
namespace {

// Numbers are kept as text until Generate converts them; an empty one leaves the generator's
// default in place.
struct GenArguments {
    std::string Symbols, Depth, Branching, Routes, Seed;
    std::string Output;
};

// A whole number from 0 to `limit` (decimal or 0x hex), or the error that says so.
bool Whole(const std::string& option, const std::string& text, std::int64_t limit,
           std::int64_t& value) {
    const auto number = ParseInteger(text);
    // Text that is no integer fails the first test, which also guards the dereferences after it.
    // On failure `value` is left untouched.
    if (!number || *number < 0 || *number > limit) {
        std::cerr << "veldock gen: " << option << " needs a whole number from 0 to " << limit
                  << ", got '" << text << "'\n";
        return false;
    }
    value = *number;
    return true;
}

int Generate(const GenArguments& arguments) {
    GeneratorOptions options;
    // A seed is any non-negative 64-bit integer; the sizes are capped to what fits memory.
    constexpr std::int64_t SizeLimit = 100'000'000;
    std::int64_t value = 0;
    // Each row pairs an option with its text and the field it sets. SizeLimit is below the largest
    // 32-bit int, so the narrowing cast keeps the value: 100000000 is accepted, 100000001 ends the
    // command with 2.
    for (const auto& [option, text, target] :
         {std::tuple{"--symbols", &arguments.Symbols, &options.Symbols},
          std::tuple{"--depth", &arguments.Depth, &options.Depth},
          std::tuple{"--branching", &arguments.Branching, &options.Branching},
          std::tuple{"--routes", &arguments.Routes, &options.Routes}}) {
        if (text->empty())
            continue;
        if (!Whole(option, *text, SizeLimit, value))
            return 2;
        *target = static_cast<int>(value);
    }
    if (!arguments.Seed.empty()) {
        // The limit is the type's own maximum, so only negative or unparsable text is refused
        // here, and the cast to unsigned keeps the value.
        if (!Whole("--seed", arguments.Seed, std::numeric_limits<std::int64_t>::max(), value))
            return 2;
        options.Seed = static_cast<std::uint64_t>(value);
    }
    const GeneratedDiagram diagram = GenerateDiagram(options);
    if (arguments.Output.empty()) {
        WriteScenario(diagram, std::cout);
        return std::cout ? 0 : 2;
    }
    // Opening truncates an existing file, which is why it waits until the options are valid and
    // the diagram exists.
    std::ofstream file(arguments.Output, std::ios::binary);
    if (file)
        WriteScenario(diagram, file);
    // Flushing brings out write errors that buffering would hide until the destructor, where
    // nobody could report them. One test then covers a failed open as well as a failed write.
    file.flush();
    if (!file) {
        std::cerr << "veldock gen: cannot write " << arguments.Output << '\n';
        return 2;
    }
    return 0;
}

}  // namespace

void AddGenCommand(CLI::App& app, int& exitCode) {
    auto arguments = std::make_shared<GenArguments>();
    // Used only for the defaults shown in the help; default_str stores nothing in the arguments.
    // Generate starts from the same default-constructed options, so the help and the behaviour
    // agree.
    const GeneratorOptions defaults;
    CLI::App* gen = app.add_subcommand(
        "gen",
        "Write a random hierarchical diagram as a scenario (standard output, or --output FILE); "
        "the same seed gives the same file.");
    gen->add_option("--symbols", arguments->Symbols, "containers and plain symbols together")
        ->type_name("N")
        ->required();
    gen->add_option("--depth", arguments->Depth, "levels of containers below the view")
        ->type_name("D")
        ->default_str(std::to_string(defaults.Depth));
    gen->add_option("--branching", arguments->Branching, "child containers per container")
        ->type_name("B")
        ->default_str(std::to_string(defaults.Branching));
    gen->add_option("--routes", arguments->Routes, "routes (default: one per ten symbols)")
        ->type_name("R");
    gen->add_option("--seed", arguments->Seed, "seed, a whole number from 0 to 2^63-1")
        ->type_name("S")
        ->default_str(std::to_string(defaults.Seed));
    gen->add_option("-o,--output", arguments->Output, "the file to write")->type_name("FILE");
    gen->callback([arguments, &exitCode] { exitCode = Generate(*arguments); });
}

}  // namespace veldock
