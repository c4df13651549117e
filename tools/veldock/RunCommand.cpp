/*
 * Runs each named scenario or diagram file, or the bundled tour when none is named, and sums the
 * outcomes up in one exit code and one closing line. AddRunCommand binds the options to a shared
 * struct, and its callback hands Run a copy. Run checks the output paths and loads the module
 * before it runs anything, then takes the files in order and gathers their snapshots. The tree,
 * report, SVG and JSON are written from those snapshots after the last file.
 */
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "CommandSupport.h"
#include "Commands.h"
#include "Input.h"
#include "RunFile.h"
#include "output/Writers.h"
#include "platform/host/DifDocument.h"

namespace veldock {
namespace {

constexpr const char* TourName = "tour.dock";
constexpr const char* TourSvg = "tour.svg";

struct RunOptions {
    bool Tree = false;
    bool Events = false;
    bool Report = false;
    bool Strict = false;
    // Empty means that no SVG is written, except for the tour, where Run fills in TourSvg.
    std::string SvgPath;
    std::string JsonPath;
    // These two are set from the option counts after parsing. They let Run refuse an empty name
    // that was given, yet accept the empty path of an option that was not.
    bool SvgGiven = false;
    bool JsonGiven = false;
    SvgOptions Svg;
    import::ContainerRule Rule = import::ContainerRule::Nested;
    // Whether the host's documents answer a geometry generation (the module's indexed walk).
    bool IndexedWalk = true;
    std::vector<std::string> Files;  // empty: the bundled tour
};

// Takes its options by value because it fills in the tour's SVG path itself. Gives 2 at once for a
// bad output path or a module that does not load; later problems are recorded in the exit code
// while the work goes on.
int Run(RunOptions options) {
    const bool tour = options.Files.empty();
    // Both outputs are checked before any file runs, so a name that matches an input is refused
    // while that input is still intact.
    for (const auto& [given, option, path] :
         {std::tuple{options.SvgGiven, "--svg", &options.SvgPath},
          std::tuple{options.JsonGiven, "--json", &options.JsonPath}}) {
        if (!given)
            continue;
        const std::string problem = OutputPathProblem(option, *path, options.Files);
        if (!problem.empty()) {
            std::cerr << "veldock: " << problem << '\n';
            return 2;
        }
    }
    // An empty --svg that was given has already been refused, so an empty path here means the
    // option was absent. The default must be in place before settings.Snapshot is worked out
    // below, or the tour would run without a snapshot to draw.
    if (tour && options.SvgPath.empty())
        options.SvgPath = TourSvg;
    const ModuleServices* module = LoadModule(std::cerr);
    if (!module)
        return 2;
    // This is a static default, not a setting of one run, so it is set once before the first
    // scenario and holds for all the files.
    VELDifDocument::SetAnswersGeometryGenerationByDefault(options.IndexedWalk);
    Progress progress = Progress::ForTerminal();
    FileRunSettings settings;
    settings.Events = options.Events;
    // A snapshot is asked for only when some output will read it; --events prints during the run
    // and needs none.
    settings.Snapshot =
        options.Tree || options.Report || !options.SvgPath.empty() || !options.JsonPath.empty();
    settings.Strict = options.Strict;
    settings.Reporter = &progress;
    std::vector<FileSnapshot> snapshots;
    std::string error;
    int exitCode = 0;
    int expectations = 0;
    int failures = 0;
    int errors = 0;
    // Adds one run to the totals. The highest exit code wins, so runs that give 0, 2 and 1 make 2.
    // A run without a snapshot, such as one with a syntax error, is left out of the outputs but
    // still counts here.
    const auto account = [&](FileRun outcome) {
        exitCode = std::max(exitCode, outcome.ExitCode);
        expectations += outcome.Expectations;
        failures += outcome.Failures;
        errors += outcome.Errors;
        if (outcome.Snapshot)
            snapshots.push_back(std::move(*outcome.Snapshot));
    };
    if (tour)
        account(RunScenarioText(*module, TourName, TourScenario, settings));
    for (const auto& file : options.Files) {
        LoadedInput input;
        // A file that cannot be loaded does not stop the others: with the second of three
        // unreadable, the first and third still run and the exit code is 2. Plain assignment is
        // enough, as no run gives a higher code.
        if (!LoadInput(file, options.Rule, input, error)) {
            std::cerr << "veldock: " << error << '\n';
            exitCode = 2;
            continue;
        }
        FileRun outcome = RunScenarioText(*module, file == "-" ? "stdin" : file,
                                          std::move(input.Scenario), settings);
        // The scenario text has been moved away by now, but the imported parts are still in
        // `input`. They must be added before account moves the snapshot out; for a scenario file
        // there are none.
        if (outcome.Snapshot)
            AddImportedParts(*outcome.Snapshot, input);
        account(std::move(outcome));
    }
    if (options.Tree)
        WriteTree(snapshots, std::cout);
    if (options.Report)
        WriteReport(snapshots, std::cout);
    if (!options.SvgPath.empty()) {
        const auto svg = [&](std::ostream& out) { WriteSvg(snapshots, out, options.Svg); };
        // A failed write sets the exit code and goes on, so the JSON is still tried and the
        // closing line is still printed.
        if (!WriteToFile(options.SvgPath, svg, error)) {
            std::cerr << "veldock: " << error << '\n';
            exitCode = 2;
        } else if (tour) {
            // The tour may write a file that nobody named, so it says where the drawing went.
            std::cout << "wrote " << options.SvgPath << '\n';
        }
    }
    const auto json = [&](std::ostream& out) { WriteJson(snapshots, out); };
    if (!options.JsonPath.empty() && !WriteToFile(options.JsonPath, json, error)) {
        std::cerr << "veldock: " << error << '\n';
        exitCode = 2;
    }
    // Files that did not load or parse add nothing to these counts, so "0 failed" can stand beside
    // exit code 2.
    std::cout << "veldock: " << expectations << " expectation(s) checked, " << failures
              << " failed";
    if (errors)
        std::cout << ", " << errors << " statement(s) could not run";
    std::cout << '\n';
    return exitCode;
}

}  // namespace

// Shared by the commands that read diagram files. `rule` is bound by reference and must outlive
// the parsing. The "nested" given to default_str is only help text: the value used when the option
// is absent is the one the caller's field already holds, so the two must agree.
void AddContainerRuleOption(CLI::App& command, import::ContainerRule& rule) {
    const std::map<std::string, import::ContainerRule> rules{
        {"nested", import::ContainerRule::Nested},
        {"state", import::ContainerRule::State},
        {"system", import::ContainerRule::System}};
    command
        .add_option("--containers", rule,
                    "late type of the containers of a diagram file: nested (VELUseCaseSystem at "
                    "the top of a page, VELSMState inside a shape), state or system (every one)")
        ->transform(CLI::CheckedTransformer(rules).description(""))
        ->type_name("RULE")
        ->default_str("nested");
}

void AddRunCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<RunOptions>();
    CLI::App* run = app.add_subcommand(
        "run",
        "Run each scenario or diagram file (.dock, .drawio, .drawio.svg, .xml, .graphml; - for "
        "standard input) in a fresh host. With no file, run the bundled tour and write tour.svg. "
        "Exit 0 when every expectation held, 1 when one failed or a statement could not run, 2 "
        "on a usage, file or syntax error.");
    run->add_flag("--tree", options->Tree, "print each view's docking tree at the end");
    run->add_flag("--events", options->Events, "print every notification as it is published");
    run->add_flag("--report", options->Report,
                  "list every symbol whose docking father is not its file parent, with why");
    run->add_flag("--strict", options->Strict, "treat warnings as errors");
    CLI::Option* svg =
        run->add_option("--svg", options->SvgPath, "draw the final diagrams into OUT")
            ->type_name("OUT.svg");
    CLI::Option* json = run->add_option("--json", options->JsonPath,
                                        "write the final docking trees, geometry and event log")
                            ->type_name("OUT.json");
    // A callback, not a negated flag: the help would show the flag's default as {false}.
    run->add_flag_callback(
        "--no-routes", [options] { options->Svg.Routes = false; },
        "leave the routes out of the SVG");
    run->add_option("--focus", options->Svg.Focus,
                    "draw only the views holding NAME, framed on its box")
        ->type_name("NAME");
    run->add_option("--max-depth", options->Svg.MaxDepth,
                    "draw no symbol nested deeper than N (0: all)")
        ->type_name("N")
        ->check(CLI::Validator(CLI::NonNegativeNumber).description(""))
        ->default_str("0");
    run->add_flag("--all-symbols", options->Svg.AllSymbols,
                  "draw every symbol even above 20000 a view (else containers and counts)");
    // "strict" here only clears IndexedWalk; it is unrelated to the --strict flag, which turns
    // warnings into errors.
    const std::map<std::string, bool> walks{{"indexed", true}, {"strict", false}};
    run->add_option("--walk", options->IndexedWalk,
                    "indexed: the host answers a geometry generation, so the module skips offers "
                    "that cannot change anything; strict: it does not, and the module makes every "
                    "offer of the full walk. Both give the same trees, events and results")
        ->transform(CLI::CheckedTransformer(walks).description(""))
        ->type_name("WALK")
        ->default_str("indexed");
    AddContainerRuleOption(*run, options->Rule);
    // Not marked as required: an empty list is what selects the tour.
    run->add_option("files", options->Files, "scenario or diagram files")->type_name("FILE");
    run->callback([options, svg, json, &exitCode] {
        options->SvgGiven = svg->count() > 0;
        options->JsonGiven = json->count() > 0;
        exitCode = Run(*options);
    });
}

}  // namespace veldock
