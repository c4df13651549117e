// Model-based random testing: seeded random diagrams, then random sequences of host actions,
// with the invariant checker after every step and a leak check after every run.
//
// A failing run is shortened to a sequence that still fails the same way and written as a
// scenario that `veldock run` replays; its seed and path are printed. A crash prints the seed
// of the run in progress. Environment:
//   VEL_RELIABILITY_RUNS   host runs (default 2000; 500 under the sanitizers)
//   VEL_RELIABILITY_STEPS  steps per run (default 40)
//   VEL_RELIABILITY_SEED   seed of the first run (default 1); run k uses seed + k
//   VEL_RELIABILITY_OUT    where failing scenarios are written (default: the working directory)
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/runtime/Allocator.h"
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
    char text[96];
    const int length = std::snprintf(text, sizeof text,
                                     "\nhost run crashed: seed %llu (VEL_RELIABILITY_SEED=%llu "
                                     "VEL_RELIABILITY_RUNS=1)\n",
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

Replay RunSteps(const HostRunDiagram& diagram, const std::vector<HostRunStep>& steps) {
    Replay replay;
    const std::int64_t live = VELAllocator::LiveObjects();
    {
        HostRunExecutor run(diagram);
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
std::vector<HostRunStep> Shrink(const HostRunDiagram& diagram, std::vector<HostRunStep> steps,
                                const Replay& failure) {
    steps.resize(failure.At + 1);
    for (std::size_t chunk = steps.size() / 2; chunk >= 1; chunk /= 2) {
        bool removed = true;
        while (removed) {
            removed = false;
            for (std::size_t start = 0; start + chunk <= steps.size() && steps.size() > 1;) {
                std::vector<HostRunStep> shorter = steps;
                shorter.erase(shorter.begin() + static_cast<std::ptrdiff_t>(start),
                              shorter.begin() + static_cast<std::ptrdiff_t>(start + chunk));
                const Replay again = RunSteps(diagram, shorter);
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
    const Replay last = RunSteps(diagram, steps);
    std::vector<HostRunStep> kept;
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (i >= last.Skipped.size() || !last.Skipped[i])
            kept.push_back(steps[i]);
    return RunSteps(diagram, kept).SameFailure(failure) ? kept : steps;
}

// The scenario of a failing sequence: declarations, each step with the reads that a replay
// must make to run the same refreshes, then expectations that fail on what was found.
std::string Scenario(std::uint64_t seed, const HostRunDiagram& diagram,
                     const std::vector<HostRunStep>& steps, const Replay& failure) {
    std::string text = "# Found by the random host runs, seed " + std::to_string(seed) + ".\n";
    text += "# Reproduce: VEL_RELIABILITY_SEED=" + std::to_string(seed) +
            " VEL_RELIABILITY_RUNS=1 vel_reliability_tests --gtest_filter=RandomHostRuns.*\n";
    for (std::size_t line = 0, start = 0; start < failure.What.size(); ++line) {
        const std::size_t end = failure.What.find('\n', start);
        text += "# " + failure.What.substr(start, end - start) + "\n";
        start = end == std::string::npos ? failure.What.size() : end + 1;
    }
    text += HostRunDeclarations(diagram);
    HostRunExecutor run(diagram);
    for (const HostRunStep& step : steps) {
        text += HostRunStatement(step) + "\n";
        const HostRunOutcome outcome = run.Execute(step);
        if (outcome == HostRunOutcome::Violated) {
            for (const std::string& line : run.FailingExpectations())
                text += line + "\n";
            break;
        }
        for (const std::string& read : run.RefreshReads())
            text += read + "\n";
    }
    return text;
}

TEST(RandomHostRuns, CheckerHoldsAfterEveryStep) {
    InstallCrashReport();
    const long runs = EnvNumber("VEL_RELIABILITY_RUNS", DefaultRuns);
    const long stepsPerRun = EnvNumber("VEL_RELIABILITY_STEPS", 40);
    const auto firstSeed = static_cast<std::uint64_t>(EnvNumber("VEL_RELIABILITY_SEED", 1));
    const char* outDir = std::getenv("VEL_RELIABILITY_OUT");

    long done = 0;
    long steps = 0;
    long skipped = 0;
    int failures = 0;
    for (long k = 0; k < runs && failures < 3; ++k) {
        const std::uint64_t seed = firstSeed + static_cast<std::uint64_t>(k);
        CurrentSeed = seed;
        ++done;
        std::mt19937_64 rng(seed);
        const HostRunDiagram diagram = GenerateHostRunDiagram(rng);
        std::vector<HostRunStep> sequence;
        Replay failure;
        const std::int64_t live = VELAllocator::LiveObjects();
        {
            HostRunExecutor run(diagram);
            for (long i = 0; i < stepsPerRun; ++i) {
                sequence.push_back(run.RandomStep(rng));
                const HostRunOutcome outcome = run.Execute(sequence.back());
                ++steps;
                skipped += outcome == HostRunOutcome::Skipped;
                if (outcome == HostRunOutcome::Violated || outcome == HostRunOutcome::Threw) {
                    failure = RunSteps(diagram, sequence);
                    break;
                }
            }
        }
        if (!failure.Failed() && VELAllocator::LiveObjects() != live)
            failure = RunSteps(diagram, sequence);
        if (!failure.Failed())
            continue;
        ++failures;
        const std::vector<HostRunStep> shortest = Shrink(diagram, sequence, failure);
        const Replay shortFailure = RunSteps(diagram, shortest);
        const std::string scenario = Scenario(seed, diagram, shortest, shortFailure);
        const std::string path = std::string(outDir && *outDir ? outDir : ".") + "/host-run-" +
                                 std::to_string(seed) + ".dock";
        std::ofstream(path) << scenario;
        ADD_FAILURE() << "host run with seed " << seed << " failed after " << sequence.size()
                      << " steps; shortest sequence: " << shortest.size() << " steps, written to "
                      << path << "\n"
                      << shortFailure.What << "\n"
                      << scenario;
    }
    CurrentSeed = 0;
    std::printf("VEL-RELIABILITY random-host-runs: runs=%ld steps=%ld skipped=%ld "
                "first-seed=%llu failures=%d\n",
                done, steps, skipped, static_cast<unsigned long long>(firstSeed), failures);
}

}  // namespace
