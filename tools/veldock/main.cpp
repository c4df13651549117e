// veldock: the host console that runs the docking module on scenario files.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "Commands.h"

namespace {

constexpr const char* Version = "0.1.0";

// Goes to stderr after an error message, and to stdout ahead of the long help. Options are parsed
// by hand, so a new one for run has to be added both here and in ParseRun.
constexpr const char* Usage =
    "usage: veldock run [--tree] [--events] [--svg OUT.svg] [--json OUT.json]\n"
    "                   [--walk strict|indexed] [FILE...]\n"
    "       veldock gen --symbols N [--depth D] [--branching B] [--routes R] [--seed S]\n"
    "                   [--output FILE]\n"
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
    "    --walk WALK    indexed (default): the host answers a geometry generation, so the\n"
    "                   module skips offers that cannot change anything; strict: it does\n"
    "                   not, and the module makes every offer of the contract's walk. Both\n"
    "                   give the same trees, events and results\n"
    "  gen              write a random hierarchical diagram as a scenario (stdout, or\n"
    "                   --output FILE); the same seed gives the same file\n"
    "\n"
    "The scenario language is described in docs/scenarios.md.\n";

// Returns the exit code, so that a caller can report and leave in one return statement. The value
// 2 is the one the help text promises for usage errors.
int UsageError(const std::string& message) {
    std::cerr << "veldock: " << message << '\n' << Usage;
    return 2;
}

// Reads the arguments after the command word from left to right; options and file names may be
// mixed. Nothing runs until the whole list has been accepted, so a bad option at the end still
// prevents the run. A repeated option keeps its last value, while file names add up in order.
int ParseRun(const std::vector<std::string>& arguments) {
    veldock::RunOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // The reference stays bound to the option's own element when i moves on to its value, so
        // the option name can still be compared and quoted in messages.
        const std::string& argument = arguments[i];
        if (argument == "--tree") {
            options.Tree = true;
        } else if (argument == "--events") {
            options.Events = true;
        } else if (argument == "--svg" || argument == "--json") {
            // The value is the next argument as it stands, and ++i below keeps the loop from
            // reading it again as an option or file.
            if (i + 1 >= arguments.size())
                return UsageError(argument + " needs a file name");
            (argument == "--svg" ? options.SvgPath : options.JsonPath) = arguments[++i];
        } else if (argument == "--walk") {
            if (i + 1 >= arguments.size())
                return UsageError("--walk needs strict or indexed");
            const std::string& walk = arguments[++i];
            if (walk != "strict" && walk != "indexed")
                return UsageError("--walk needs strict or indexed, not '" + walk + "'");
            options.IndexedWalk = walk == "indexed";
        } else if (argument.size() > 1 && argument[0] == '-') {
            // The length test lets a lone "-" through as a file name.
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
    // Help is recognised only as the first argument; "run --help" ends in ParseRun as an unknown
    // option.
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
    // The arguments after the command word are passed on unchecked.
    if (command == "gen")
        return veldock::GenCommand(arguments);
    return UsageError("unknown command '" + command + "'");
}
