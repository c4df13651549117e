// veldock: the host console that runs the docking module on scenario files.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "Commands.h"

namespace {

constexpr const char* Version = "0.1.0";

constexpr const char* Usage =
    "usage: veldock run [--tree] [--events] [--svg OUT.svg] [--json OUT.json] [FILE...]\n"
    "       veldock gen --symbols N [--depth D] [--branching B] [--routes R] [--seed S]\n"
    "                   [--output FILE]\n"
    "       veldock explain FILE NAME\n"
    "       veldock serve [FILE] [--port N] [--host ADDR]\n"
    "       veldock --help | --version\n";

constexpr const char* Help =
    "veldock builds diagrams in the in-memory host, loads the docking module the way an\n"
    "editor does, drives it with the calls an editor makes and checks what comes out.\n"
    "\n"
    "  run FILE...      run each scenario; with no file, run the bundled tour and write\n"
    "                   tour.svg. Exit 0 when every expectation held, 1 when one failed,\n"
    "                   2 on a usage, file or syntax error.\n"
    "    --tree         print each view's docking tree at the end\n"
    "    --events       print every notification as it is published\n"
    "    --svg OUT      draw the final diagrams into OUT\n"
    "    --json OUT     write the final docking trees, geometry and event log as JSON\n"
    "  gen              write a random hierarchical diagram as a scenario (stdout, or\n"
    "                   --output FILE); the same seed gives the same file\n"
    "  explain FILE NAME  run the file and print why NAME is docked where it is: each\n"
    "                   container offered, in order, and why it refused or took it\n"
    "  serve [FILE]     the studio: a page to draw, drag and undo in a browser, on FILE\n"
    "                   or an empty view, at http://127.0.0.1:8357/ (--port N, 0 for\n"
    "                   any free one; --host ADDR)\n"
    "\n"
    "The scenario language is described in docs/scenarios.md.\n";

int UsageError(const std::string& message) {
    std::cerr << "veldock: " << message << '\n' << Usage;
    return 2;
}

int ParseRun(const std::vector<std::string>& arguments) {
    veldock::RunOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--tree") {
            options.Tree = true;
        } else if (argument == "--events") {
            options.Events = true;
        } else if (argument == "--svg" || argument == "--json") {
            if (i + 1 >= arguments.size())
                return UsageError(argument + " needs a file name");
            (argument == "--svg" ? options.SvgPath : options.JsonPath) = arguments[++i];
        } else if (argument.size() > 1 && argument[0] == '-') {
            return UsageError("unknown option '" + argument + "' for run");
        } else {
            options.Files.push_back(argument);
        }
    }
    return veldock::RunCommand(options);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty())
        return UsageError("no command given");
    const std::string command = arguments.front();
    arguments.erase(arguments.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << Usage << '\n' << Help;
        return 0;
    }
    if (command == "--version") {
        std::cout << "veldock " << Version << '\n';
        return 0;
    }
    if (command == "run")
        return ParseRun(arguments);
    if (command == "gen")
        return veldock::GenCommand(arguments);
    if (command == "explain")
        return veldock::ExplainCommand(arguments);
    if (command == "serve")
        return veldock::ServeCommand(arguments);
    return UsageError("unknown command '" + command + "'");
}
