// Model-based random testing: seeded random diagrams, then random sequences of statements of
// the console's scenario language, run through the console's executor with the invariant
// checker after every statement and a leak check after every run.
//
// A failing run is shortened to a sequence that still fails the same way and written as a
// scenario that `veldock run` replays to the same failure; its seed and path are printed. A
// crash prints the seed of the run in progress. Environment:
//   VEL_RELIABILITY_RUNS   host runs (default 2000; 500 under the sanitizers)
//   VEL_RELIABILITY_STEPS  steps per run (default 40)
//   VEL_RELIABILITY_SEED   seed of the first run (default 1); run k uses seed + k
//   VEL_RELIABILITY_OUT    where failing scenarios are written (default: the working directory)
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "docking/SymbolDocking.h"
#include "platform/runtime/Allocator.h"
#include "script/Parser.h"
#include "script/Writer.h"
#include "tests/reliability/HostRun.h"

#if defined(__SANITIZE_ADDRESS__)
#define VEL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEL_SANITIZED 1
#endif
#endif
#ifdef VEL_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

#ifdef VEL_SANITIZED
constexpr long DefaultRuns = 500;
#else
constexpr long DefaultRuns = 2000;
#endif

long EnvNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

volatile std::uint64_t CurrentSeed = 0;

void PrintSeed() {
    char text[128];
    const int length = std::snprintf(text, sizeof text,
                                     "\nhost run crashed: seed %llu (VEL_RELIABILITY_SEED=%llu "
                                     "VEL_RELIABILITY_RUNS=1, shard 0)\n",
                                     static_cast<unsigned long long>(CurrentSeed),
                                     static_cast<unsigned long long>(CurrentSeed));
    if (length > 0) [[maybe_unused]]
        auto written = write(2, text, static_cast<std::size_t>(length));
}

[[maybe_unused]] void OnDeadlySignal(int signal) {
    PrintSeed();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void InstallCrashReport() {
#ifdef VEL_SANITIZED
    __sanitizer_set_death_callback(PrintSeed);
#else
    for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE})
        std::signal(signal, OnDeadlySignal);
#endif
}

struct RandomRuns {
    long Runs = DefaultRuns;
    long StepsPerRun = 40;
    std::uint64_t FirstSeed = 1;
    std::string OutDir = ".";
    HostRunPlant Plant;
    HostRunSwitches Switches = HostRunSwitches::FromEnvironment();
    int MaxFailures = 3;
};

struct Replay {
    HostRunOutcome Outcome = HostRunOutcome::Held;
    bool Leaked = false;
    std::size_t At = 0;  // the failing step
    std::set<VELInvariantChecker::Rule> Rules;
    std::string What;
    std::vector<bool> Skipped;

    bool Failed() const {
        return Leaked || Outcome == HostRunOutcome::Violated || Outcome == HostRunOutcome::Threw;
    }
    bool SameFailure(const Replay& other) const {
        return Failed() && Leaked == other.Leaked && Outcome == other.Outcome &&
               Rules == other.Rules;
    }
};

void Declare(HostRun& run, const HostRunProgram& diagram) {
    for (const veldock::Statement& declaration : diagram)
        run.Execute(declaration);
}

Replay RunSteps(const HostRunProgram& diagram, const HostRunProgram& steps,
                const RandomRuns& config) {
    Replay replay;
    const std::int64_t live = VELAllocator::LiveObjects();
    {
        HostRun run(config.Plant, config.Switches);
        Declare(run, diagram);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const HostRunOutcome outcome = run.Execute(steps[i]);
            replay.Skipped.push_back(outcome == HostRunOutcome::Skipped);
            if (outcome == HostRunOutcome::Held || outcome == HostRunOutcome::Skipped)
                continue;
            replay.Outcome = outcome;
            replay.At = i;
            replay.What = outcome == HostRunOutcome::Threw
                              ? run.Problem()
                              : VELInvariantChecker::Format(run.Violations());
            for (const auto& violation : run.Violations())
                replay.Rules.insert(violation.Kind);
            break;
        }
    }
    if (VELAllocator::LiveObjects() != live && !replay.Failed()) {
        replay.Leaked = true;
        replay.At = steps.size() - 1;
        replay.What = std::to_string(VELAllocator::LiveObjects() - live) +
                      " runtime object(s) left alive after the run";
    }
    return replay;
}

// The shortest sequence found that fails the same way: drop chunks, then single steps, while
// the failure stays; then drop the steps that the shorter sequence skips.
HostRunProgram Shrink(const HostRunProgram& diagram, HostRunProgram steps, const Replay& failure,
                      const RandomRuns& config) {
    steps.resize(failure.At + 1);
    for (std::size_t chunk = steps.size() / 2; chunk >= 1; chunk /= 2) {
        bool removed = true;
        while (removed) {
            removed = false;
            for (std::size_t start = 0; start + chunk <= steps.size() && steps.size() > 1;) {
                HostRunProgram shorter = steps;
                shorter.erase(shorter.begin() + static_cast<std::ptrdiff_t>(start),
                              shorter.begin() + static_cast<std::ptrdiff_t>(start + chunk));
                const Replay again = RunSteps(diagram, shorter, config);
                if (again.SameFailure(failure)) {
                    shorter.resize(again.At + 1);
                    steps = std::move(shorter);
                    removed = true;
                } else {
                    start += chunk;
                }
            }
        }
        if (chunk == 1)
            break;
    }
    const Replay last = RunSteps(diagram, steps, config);
    HostRunProgram kept;
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (i >= last.Skipped.size() || !last.Skipped[i])
            kept.push_back(steps[i]);
    return RunSteps(diagram, kept, config).SameFailure(failure) ? kept : steps;
}

std::string Comment(const std::string& text) {
    std::string lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines += "# " + text.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return lines;
}

// The scenario of a failing sequence: declarations, each step that ran (a skipped one changed
// nothing) with the reads that a replay must make to run the same refreshes, then
// expectations that fail on what was found.
std::string Scenario(std::uint64_t seed, const HostRunProgram& diagram, const HostRunProgram& steps,
                     const Replay& failure, const RandomRuns& config) {
    std::string text = "# Found by the random host runs, seed " + std::to_string(seed) + ".\n";
    const std::string switches = config.Switches.Names();
    text +=
        "# Reproduce: " + (switches.empty() ? "" : "VEL_RELIABILITY_SWITCHES=" + switches + " ") +
        "VEL_RELIABILITY_SEED=" + std::to_string(seed) +
        " VEL_RELIABILITY_RUNS=1 vel_reliability_tests --gtest_filter='*RandomHostRuns.*/0'\n";
    text += Comment(failure.What);
    for (const veldock::Statement& declaration : diagram)
        text += veldock::WriteStatement(declaration) + "\n";
    HostRun run(config.Plant, config.Switches);
    Declare(run, diagram);
    for (const veldock::Statement& step : steps) {
        const HostRunOutcome outcome = run.Execute(step);
        if (outcome == HostRunOutcome::Skipped)
            continue;
        text += veldock::WriteStatement(step) + "\n";
        for (const veldock::Statement& read : run.RefreshReads())
            text += veldock::WriteStatement(read) + "\n";
        if (outcome == HostRunOutcome::Violated) {
            text += Comment("invariant: " + VELInvariantChecker::Format(run.Violations()));
            for (const veldock::Statement& expect : run.FailingExpectations())
                text += veldock::WriteStatement(expect) + "\n";
            break;
        }
    }
    return text;
}

// The statements written and read back give the same text: what a run writes is what replays.
std::string RoundTripError(const HostRunProgram& program) {
    std::string written;
    for (const veldock::Statement& statement : program)
        written += veldock::WriteStatement(statement) + "\n";
    const veldock::ParseResult parsed = veldock::ParseScript(written);
    if (parsed.Error)
        return veldock::FormatSyntaxError("host-run.dock", *parsed.Error) + "\n" + written;
    std::string again;
    for (const veldock::Statement& statement : parsed.Program.Statements)
        again += veldock::WriteStatement(statement) + "\n";
    return again == written ? "" : "written:\n" + written + "read back:\n" + again;
}

struct RandomRunFailure {
    std::uint64_t Seed = 0;
    std::string Path;  // the scenario that replays it
    std::string What;
    std::string Report;
};

struct RandomRunSummary {
    long Runs = 0;
    long Steps = 0;
    long Skipped = 0;
    std::vector<RandomRunFailure> Failures;
};

RandomRunSummary RunRandomHostRuns(const RandomRuns& config) {
    InstallCrashReport();
    RandomRunSummary summary;
    for (long k = 0;
         k < config.Runs && static_cast<int>(summary.Failures.size()) < config.MaxFailures; ++k) {
        const std::uint64_t seed = config.FirstSeed + static_cast<std::uint64_t>(k);
        CurrentSeed = seed;
        ++summary.Runs;
        std::mt19937_64 rng(seed);
        const HostRunProgram diagram = GenerateHostRunDiagram(rng);
        HostRunProgram sequence;
        HostRunProgram executed = diagram;
        Replay failure;
        const std::int64_t live = VELAllocator::LiveObjects();
        {
            HostRun run(config.Plant, config.Switches);
            Declare(run, diagram);
            HostRunGenerator generator(config.Switches);
            for (long i = 0; i < config.StepsPerRun; ++i) {
                sequence.push_back(generator.Next(rng, run.World()));
                const HostRunOutcome outcome = run.Execute(sequence.back());
                ++summary.Steps;
                summary.Skipped += outcome == HostRunOutcome::Skipped;
                if (outcome != HostRunOutcome::Skipped)
                    executed.push_back(sequence.back());
                if (outcome == HostRunOutcome::Violated || outcome == HostRunOutcome::Threw) {
                    failure = RunSteps(diagram, sequence, config);
                    break;
                }
            }
        }
        if (!failure.Failed() && VELAllocator::LiveObjects() != live)
            failure = RunSteps(diagram, sequence, config);
        if (k % 10 == 0) {
            EXPECT_EQ(RoundTripError(executed), "") << "seed " << seed;
        }
        if (!failure.Failed())
            continue;
        const HostRunProgram shortest = Shrink(diagram, sequence, failure, config);
        const Replay shortFailure = RunSteps(diagram, shortest, config);
        const std::string scenario = Scenario(seed, diagram, shortest, shortFailure, config);
        RandomRunFailure found;
        found.Seed = seed;
        found.Path = config.OutDir + "/host-run-" + std::to_string(seed) + ".dock";
        found.What = shortFailure.What;
        std::ofstream(found.Path) << scenario;
        found.Report = "host run with seed " + std::to_string(seed) + " failed after " +
                       std::to_string(sequence.size()) +
                       " steps; shortest sequence: " + std::to_string(shortest.size()) +
                       " steps, written to " + found.Path + "\n" + shortFailure.What + "\n" +
                       scenario;
        summary.Failures.push_back(std::move(found));
    }
    CurrentSeed = 0;
    return summary;
}

std::string OutDir() {
    const char* dir = std::getenv("VEL_RELIABILITY_OUT");
    return dir && *dir ? dir : ".";
}

void ExpectNoFailure(const RandomRuns& config) {
    const RandomRunSummary summary = RunRandomHostRuns(config);
    for (const RandomRunFailure& failure : summary.Failures)
        ADD_FAILURE() << failure.Report;
    std::printf("VEL-RELIABILITY random-host-runs: runs=%ld steps=%ld skipped=%ld "
                "first-seed=%llu failures=%zu switches=%s\n",
                summary.Runs, summary.Steps, summary.Skipped,
                static_cast<unsigned long long>(config.FirstSeed), summary.Failures.size(),
                config.Switches.Names().empty() ? "-" : config.Switches.Names().c_str());
}

// The runs of VEL_RELIABILITY_RUNS from VEL_RELIABILITY_SEED, in shards that ctest runs side by
// side: shard k takes the k-th quarter of the seeds.
constexpr int Shards = 4;

class RandomHostRuns : public testing::TestWithParam<int> {};

TEST_P(RandomHostRuns, CheckerHoldsAfterEveryStep) {
    const long runs = EnvNumber("VEL_RELIABILITY_RUNS", DefaultRuns);
    const long perShard = (runs + Shards - 1) / Shards;
    const long first = perShard * GetParam();
    RandomRuns config;
    config.Runs = std::max(0L, std::min(perShard, runs - first));
    config.StepsPerRun = EnvNumber("VEL_RELIABILITY_STEPS", 40);
    config.FirstSeed = static_cast<std::uint64_t>(EnvNumber("VEL_RELIABILITY_SEED", 1) + first);
    config.OutDir = OutDir();
    ExpectNoFailure(config);
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, RandomHostRuns, testing::Range(0, Shards));

// A range of seeds of its own on every run, besides the fixed one, so that each CI run tries
// diagrams that no run tried before. The first seed is printed; VEL_RELIABILITY_FRESH_SEED
// runs the same range again (and a failure's scenario names its own seed).
TEST(RandomHostRunsFresh, CheckerHoldsAfterEveryStep) {
    RandomRuns config;
    config.Runs = EnvNumber("VEL_RELIABILITY_FRESH_RUNS", DefaultRuns / 4);
    config.StepsPerRun = EnvNumber("VEL_RELIABILITY_STEPS", 40);
    const long given = EnvNumber("VEL_RELIABILITY_FRESH_SEED", 0);
    config.FirstSeed = given > 0 ? static_cast<std::uint64_t>(given)
                                 : 1'000'000 + (std::uint64_t{std::random_device{}()} << 8);
    config.OutDir = OutDir();
    std::printf("VEL-RELIABILITY fresh seeds from %llu (VEL_RELIABILITY_FRESH_SEED=%llu runs "
                "them again)\n",
                static_cast<unsigned long long>(config.FirstSeed),
                static_cast<unsigned long long>(config.FirstSeed));
    ExpectNoFailure(config);
}

// The statements that only the switched actions make are written as they were read.
TEST(RandomHostRunReplay, SwitchedStatementsReadBack) {
    const std::string source = "view v type=ZULMemDIFView\n"
                               "symbol a type=VELSMState box=0,1,0,1 view=v\n"
                               "cut-father a\n"
                               "fail-allocations after 7\n"
                               "fail-allocations off\n"
                               "listener reentrant on\n"
                               "listener reentrant off\n"
                               "listener on\n";
    const veldock::ParseResult parsed = veldock::ParseScript(source);
    ASSERT_FALSE(parsed.Error);
    std::string written;
    for (const veldock::Statement& statement : parsed.Program.Statements)
        written += veldock::WriteStatement(statement) + "\n";
    EXPECT_EQ(written, source);
}

// Runs a scenario in a host run of its own, with the indexed walk and then with the strict one
// (documents that answer no geometry generation): the checker must hold after every statement.
// Then `check` looks at the links the run left.
void RunInBothWalks(const char* source, const std::function<void(const HostRun&)>& check) {
    const veldock::ParseResult parsed = veldock::ParseScript(source);
    ASSERT_FALSE(parsed.Error);
    for (const bool indexed : {true, false}) {
        SCOPED_TRACE(indexed ? "indexed walk" : "strict walk");
        VELDifDocument::SetAnswersGeometryGenerationByDefault(indexed);
        HostRun run;
        VELDifDocument::SetAnswersGeometryGenerationByDefault(true);
        for (const veldock::Statement& statement : parsed.Program.Statements)
            EXPECT_EQ(run.Execute(statement), HostRunOutcome::Held)
                << veldock::WriteStatement(statement) << "\n"
                << VELInvariantChecker::Format(run.Violations()) << run.Problem();
        check(run);
    }
}

VELBaseUnknown* HostNamed(const HostRun& run, const char* name) {
    return run.World().Find(name)->Host()->GetImpl(0);
}

VELBaseUnknown* FatherOf(const HostRun& run, const char* name) {
    const VELISchSymbolDockingContainee_var containee(HostNamed(run, name));
    const VELISchSymbolDockingContainer_var father = containee ? containee->GetFather() : nullptr;
    return father ? father->GetImpl(0) : nullptr;
}

// A run found by a fresh seed, shortened. s3 is dragged by NaN, so the view's containers hold a
// NaN area and have no order by area; s7 (a container only, docked in the view beside s4, which
// holds it) is taken out and put back by the last dock, where the sort puts it behind s4. The
// walk for s9 then meets s4 first and docks s9 there; the re-entrant listener, inside that
// docking's notification, docks the view again. That dock finds every container listed already
// and, with no order to restore among NaN areas, lists each once where it stands.
TEST(RandomHostRunReplay, ContainersOfNaNAreaListedOnceHold) {
    RunInBothWalks(
        "view v1 type=ZULMemDIFView\n"
        "symbol s1 type=VELSMState box=96.5,247.5,211.5,929 view=v1\n"
        "symbol s3 type=VELUseCaseSystem box=586,851.5,254.5,336 view=v1\n"
        "symbol s4 type=VELSMBlankRegion box=663,684.5,266,310 view=v1\n"
        "symbol s7 type=VELSchSymbolInstance box=675.5,678.5,280,305 view=v1 kindB\n"
        "symbol s9 type=VELSMFinalState box=676.5,677,290.5,304 view=v1\n"
        "symbol s11 type=VELUseCaseSystem box=741,845.5,267.5,317.5 view=v1\n"
        "symbol s13 type=VELSchSymbolInstance box=790.5,821,295.5,317.5 view=v1 candidate plm\n"
        "symbol s14 type=VELSMFinalState box=654,684,264.5,287 view=v1\n"
        "listener reentrant on\n"
        "dock v1\n"
        "begin-move s3\n"
        "drag s3 by nan,-71.5\n"
        "end-move s3 update\n"
        "remove s7 from v1\n"
        "dock v1\n",
        [](const HostRun& run) {
            EXPECT_EQ(FatherOf(run, "s9"), HostNamed(run, "s4"));
            VELListValVELBaseUnknown_var containers;
            VELISchSymbolDockingContainer_var(HostNamed(run, "v1"))
                ->RetrieveFirstLevelContainers(containers);
            std::vector<VELBaseUnknown*> listed;
            for (int i = 1; i <= containers.Size(); ++i)
                listed.push_back(containers[i]->GetImpl(0));
            const std::vector<VELBaseUnknown*> expected{HostNamed(run, "s4"), HostNamed(run, "s11"),
                                                        HostNamed(run, "s3"), HostNamed(run, "s7"),
                                                        HostNamed(run, "s1")};
            EXPECT_EQ(listed, expected);
        });
}

// A run found by a fresh seed, shortened. s2, docked in s1, gets a NaN box behind the module's
// back, so that deleting s1 cannot dock it anywhere else and leaves it there; s1 leaves the
// view, held by the deletion's undo step. The host then cuts s2's father link, and re-docking
// s2 puts it into the view: the module takes a child out of the lists of every father its link
// was cut from, removed containers included, so s1 lets it go.
TEST(RandomHostRunReplay, CutChildListedByADeletedContainerHolds) {
    RunInBothWalks("view v1 type=ZULMemDIFView\n"
                   "symbol s1 type=VELSchSymbolInstance box=270,864.5,198.5,420.5 view=v1 kindB\n"
                   "symbol s2 type=VELUseCase box=469.5,799.5,273,397.5 view=v1\n"
                   "insert s1 into v1\n"
                   "update-father s2\n"
                   "set s2 box=nan,10,0,10\n"
                   "delete s1\n"
                   "cut-father s2\n"
                   "modify s2 box=117.5,216.5,374,531.5\n",
                   [](const HostRun& run) {
                       EXPECT_EQ(FatherOf(run, "s2"), HostNamed(run, "v1"));
                       VELListValVELBaseUnknown_var children;
                       VELISchSymbolDockingContainer_var(HostNamed(run, "s1"))
                           ->RetrieveAllChildren(children, VELFalse);
                       EXPECT_EQ(children.Locate(VELBaseUnknown_var(HostNamed(run, "s2"))), 0);
                   });
}

// A run found by a fresh seed, shortened. s12, dragged by NaN, has a NaN area, so the dock's
// list of the view's containers, sorted largest first, has no order by area: s23 arrives before
// s18, which encloses it, and is docked in s1 beside it. s31 then ends in s18, where the walk
// leads, though s23 is the smallest container around it.
TEST(RandomHostRunReplay, ContainersDockedOutOfAreaOrderHold) {
    RunInBothWalks(
        "view v1 type=ZULMemDIFView\n"
        "symbol s1 type=VELUseCaseSystem box=74.5,145,132.5,954.5 view=v1\n"
        "symbol s3 type=VELSchSymbolInstance box=83,83.5,569.5,598.5 view=v1 kindB\n"
        "symbol s6 type=VELSMState box=87.5,90,588,632.5 view=v1\n"
        "symbol s11 type=VELSchSymbolInstance box=113.5,137.5,457,656.5 view=v1 kindA plm\n"
        "symbol s12 type=VELSMState box=117.5,121.5,501,609 view=v1\n"
        "symbol s18 type=VELSchSymbolInstance box=101.5,110.5,184.5,512 view=v1 kindB\n"
        "symbol s19 type=VELSchSymbolInstance box=102.5,105,209.5,420.5 view=v1 kindA kindB 2d\n"
        "symbol s20 type=VELSMBlankRegion box=102.5,104,334,389 view=v1\n"
        "symbol s23 type=VELSMState box=107.5,109,256,290.5 view=v1\n"
        "symbol s24 type=VELUseCaseSystem box=107.5,108,266,278 view=v1\n"
        "symbol s27 type=VELSchSymbolInstance box=108.5,109,263,275.5 view=v1 kindA plm\n"
        "symbol s31 type=VELUseCase box=108,108.5,270,287.5 view=v1\n"
        "begin-move s12\n"
        "drag s12 by -14.5,nan\n"
        "dock v1\n",
        [](const HostRun& run) {
            EXPECT_EQ(FatherOf(run, "s23"), HostNamed(run, "s1"));
            EXPECT_EQ(FatherOf(run, "s31"), HostNamed(run, "s18"));
        });
}

// A fault planted in the runs (a symbol two levels below a symbol counts as misplaced) is
// found, and the scenario written for it fails in `veldock run` on the same object, docked in
// the same container, as in the run.
TEST(RandomHostRunReplay, FailingRunReplaysInTheConsole) {
    RandomRuns config;
    config.Runs = 100;
    config.OutDir = testing::TempDir();
    config.Plant.MisplaceGrandchildren = true;
    config.MaxFailures = 1;
    const RandomRunSummary summary = RunRandomHostRuns(config);
    ASSERT_EQ(summary.Failures.size(), 1u) << "no run met the planted fault";
    const RandomRunFailure& failure = summary.Failures.front();

    // "planted: OBJECT is docked in FATHER, two levels below GRANDFATHER"
    std::istringstream words(failure.What);
    std::string planted, object, is, docked, in, father, two, levels, below, grandfather;
    words >> planted >> object >> is >> docked >> in >> father >> two >> levels >> below >>
        grandfather;
    ASSERT_EQ(planted, "planted:") << failure.What;
    father.pop_back();  // the comma

    const std::string command = std::string(VELDOCK_PATH) + " run " + failure.Path + " 2>&1";
    FILE* console = popen(command.c_str(), "r");
    ASSERT_NE(console, nullptr);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, console))
        output += buffer;
    const int status = pclose(console);
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_NE(output.find("expectation failed: father of " + object + ": expected " + grandfather +
                          ", got " + father),
              std::string::npos)
        << output << "\n"
        << failure.Report;
    EXPECT_NE(output.find("1 failed"), std::string::npos) << output;
}

}  // namespace
