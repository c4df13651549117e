#include <iostream>

#include "Commands.h"
#include "CommandSupport.h"
#include "explain/Explain.h"
#include "run/Executor.h"
#include "script/Parser.h"

namespace veldock {
namespace {

int ExplainUsage(const std::string& message) {
    std::cerr << "veldock explain: " << message << "\nusage: veldock explain FILE NAME\n";
    return 2;
}

}  // namespace

int ExplainCommand(const std::vector<std::string>& arguments) {
    if (arguments.size() != 2)
        return ExplainUsage("needs a scenario file and a symbol name");
    const std::string& file = arguments[0];
    const std::string& name = arguments[1];
    std::string text;
    if (!ReadTextFile(file, text)) {
        std::cerr << "veldock: cannot read " << file << '\n';
        return 2;
    }
    const ParseResult parsed = ParseScript(text);
    if (parsed.Error) {
        std::cerr << FormatSyntaxError(file, *parsed.Error) << '\n';
        return 2;
    }
    const ModuleServices* module = LoadModule(std::cerr);
    if (!module)
        return 2;
    RunSettings settings;
    settings.Diagnostics = &std::cerr;
    Executor executor(*module, file, settings);
    executor.Run(parsed.Program);
    const FileSnapshot snapshot = executor.Snapshot();
    const FoundSymbol found = FindSymbol(snapshot, name);
    if (!found.View)
        return ExplainUsage("no symbol named '" + name + "' in " + file);
    WriteExplanation(Explain(*found.View, found.Symbol, RefusingContainers(parsed.Program)),
                     std::cout);
    return std::cout ? 0 : 2;
}

}  // namespace veldock
