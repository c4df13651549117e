// veldock: the host console that runs the docking module on scenario and diagram files.
#include <CLI/CLI.hpp>
#include <iostream>

#include "Commands.h"
#include "Input.h"

namespace {

constexpr const char* Description =
    "veldock builds diagrams in the in-memory host, loads the docking module the way an\n"
    "editor does, drives it with the calls an editor makes and checks what comes out.\n"
    "Scenario files are described in docs/scenarios.md, diagram files in docs/import.md.";

}  // namespace

int main(int argc, char** argv) {
    CLI::App app(Description, "veldock");
    app.set_version_flag("--version", std::string("veldock ") + VEL_VERSION);
    app.require_subcommand(1);
    app.footer(std::string("Inputs larger than ") + veldock::MaxInputText +
               " are refused, as are directories, devices and FIFOs with no writer.");
    int exitCode = 0;
    veldock::AddRunCommand(app, exitCode);
    veldock::AddGenCommand(app, exitCode);
    veldock::AddImportCommand(app, exitCode);
    veldock::AddDockCommand(app, exitCode);
    veldock::AddExplainCommand(app, exitCode);
    veldock::AddServeCommand(app, exitCode);
    veldock::AddCheckCommand(app, exitCode);
    const auto known = [&](const std::string& name) {
        for (const CLI::App* command : app.get_subcommands({}))
            if (command->check_name(name))
                return true;
        return false;
    };
    if (argc > 1 && argv[1][0] != '-' && !known(argv[1])) {
        std::cerr << "veldock: unknown command '" << argv[1] << "'\n" << app.help();
        return 2;
    }
    // The command line library reads `--svg=` as `--svg` and takes the next argument as its
    // value, which could make an input file the output.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.size() > 3 && argument.rfind("--", 0) == 0 && argument.back() == '=') {
            std::cerr << "veldock: " << argument.substr(0, argument.size() - 1)
                      << " needs a file name, got an empty one\n";
            return 2;
        }
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version: the help of the subcommand given, or the version, on stdout.
        if (error.get_exit_code() == 0)
            return app.exit(error);
        std::cerr << "veldock: " << error.what() << "\nRun 'veldock --help' or 'veldock COMMAND "
                  << "--help' for the options.\n";
        return 2;
    }
    return exitCode;
}
