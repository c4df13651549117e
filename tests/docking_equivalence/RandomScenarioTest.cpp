// Random scenarios run by both walks of the module through the console's executor: the
// contract's walk (documents that answer no geometry generation) and the indexed walk must
// print, publish and leave the same. Each view holds 35 to 90 objects, with containers that
// hold four or more child containers (lists long enough for the index), overlapping and equal
// boxes; some seeds add a chain of states that ends at the nesting limit, and the steps destroy
// and restore views between edits, moves, undos and dockings. A failure prints the scenario,
// which `veldock run --walk strict|indexed` replays.
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "docking/SymbolDocking.h"
#include "output/Writers.h"
#include "platform/host/DifDocument.h"
#include "run/Executor.h"
#include "script/Parser.h"

namespace {

struct Box {
    double Min1, Max1, Min2, Max2;
};

class ScenarioMaker {
public:
    explicit ScenarioMaker(std::uint64_t seed) : Rng(seed) {}

    std::string Make(bool deepChain) {
        const int views = Pick(1, 2);
        for (int v = 1; v <= views; ++v) {
            const std::string view = "v" + std::to_string(v);
            Out << "view " << view << '\n';
            Views.push_back(view);
            const int objects = Pick(35, 90);
            const int first = static_cast<int>(Names.size());
            while (static_cast<int>(Names.size()) - first < objects)
                Region(view, {0, 1000, 0, 1000}, 0);
        }
        // A view destroyed before its first docking keeps its objects unoffered, so that the
        // first offer a children update makes marks them.
        for (const std::string& view : Views)
            Out << (Pick(0, 2) == 0 ? "set-destroyed " + view + " true\n" : "") << "dock " << view
                << '\n';
        for (int step = Pick(20, 40); step > 0; --step)
            Step();
        // Whether an object was ever offered shows nowhere else; the walks must fail alike.
        for (const std::string& name : Names)
            Out << "expect initialized " << name << " yes\n";
        for (const std::string& view : Views)
            Out << "set-destroyed " << view << " false\ndock " << view << '\n';
        if (deepChain)
            Chain();
        return Out.str();
    }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(Rng); }
    double Coordinate(double low, double high) {
        // On a grid of whole units, so that equal borders and equal areas are common.
        return std::round(std::uniform_real_distribution<double>(low, high)(Rng));
    }
    const std::string& Any(const std::vector<std::string>& names) {
        return names[static_cast<std::size_t>(Pick(0, static_cast<int>(names.size()) - 1))];
    }

    Box Inside(const Box& outer) {
        const double a = Coordinate(outer.Min1, outer.Max1 - 2);
        const double c = Coordinate(outer.Min2, outer.Max2 - 2);
        return {a, Coordinate(a + 1, outer.Max1), c, Coordinate(c + 1, outer.Max2)};
    }

    void Declare(const std::string& type, const Box& box, const std::string& view) {
        const std::string name = "s" + std::to_string(Names.size() + 1);
        Out << "symbol " << name << " type=" << type << " box=" << box.Min1 << ',' << box.Max1
            << ',' << box.Min2 << ',' << box.Max2 << " view=" << view << '\n';
        Names.push_back(name);
        if (type != "VELUseCase" && type != "VELSMInitialState")
            Containers.push_back(name);
    }

    // A container and what lies in it: a few plain symbols, and often four or more child
    // containers, some of them overlapping or of equal size.
    void Region(const std::string& view, const Box& area, int depth) {
        static const char* const containerTypes[] = {"VELSMState", "VELSMState", "VELUseCaseSystem",
                                                     "VELSMBlankRegion"};
        static const char* const plainTypes[] = {"VELUseCase", "VELSMInitialState"};
        const Box box = Inside(area);
        Declare(containerTypes[Pick(0, 3)], box, view);
        if (box.Max1 - box.Min1 < 8 || box.Max2 - box.Min2 < 8)
            return;
        for (int plain = Pick(0, 3); plain > 0; --plain)
            Declare(plainTypes[Pick(0, 1)], Inside(box), view);
        if (depth >= 4)
            return;
        for (int child = Pick(0, 3) == 0 ? 0 : Pick(2, 7); child > 0; --child)
            Region(view, box, depth + 1);
    }

    // A view of its own with states nested one in the other down to one level above the
    // nesting limit, four small states at the limit and a plain symbol beside them, docked
    // whole, with the view destroyed and restored, and the plain symbol inserted alone.
    void Chain() {
        Out << "view deep\n";
        const int levels = VELSchDockingMaxNesting - Pick(1, 3);
        const double outer = 4.0 * VELSchDockingMaxNesting;
        for (int level = 0; level < levels; ++level)
            Declare("VELSMState", {1.0 + level, outer - level, 1.0 + level, outer - level}, "deep");
        const double low = 1.0 + levels;
        for (int t = 0; t < 4; ++t)
            Declare("VELSMState", {low + 2 * t, low + 2 * t + 1, low + 2 * t, low + 2 * t + 1},
                    "deep");
        Declare("VELUseCase", {low + 20, low + 21, low + 20, low + 21}, "deep");
        const std::string& last = Names.back();
        Out << "dock deep\nset-destroyed deep true\ninsert " << last << " into deep\n"
            << "set-destroyed deep false\ninsert " << last << " into deep\n";
    }

    void Step() {
        const std::string& name = Any(Names);
        const std::string& view = Any(Views);
        switch (Pick(0, 12)) {
        case 0:
            Out << "dock " << view << '\n';
            return;
        case 1:
            Out << "modify " << name << " by " << Pick(-40, 40) << ',' << Pick(-40, 40) << '\n';
            return;
        case 2: {
            const Box box = Inside({0, 1000, 0, 1000});
            Out << "modify " << name << " box=" << box.Min1 << ',' << box.Max1 << ',' << box.Min2
                << ',' << box.Max2 << '\n';
            return;
        }
        case 3:
            Out << "undo\n";
            return;
        case 4:
            Out << "redo\n";
            return;
        case 5:
            Out << "delete " << name << '\n';
            return;
        case 6:
            Out << "insert " << name << " into " << view << '\n';
            return;
        case 7:
            Out << "update-children " << Any(Containers) << '\n';
            return;
        case 8:
            Out << "set-destroyed " << view << (Pick(0, 1) ? " true\n" : " false\n");
            return;
        case 9:
            Out << "set-destroyed " << Any(Containers) << (Pick(0, 1) ? " true\n" : " false\n");
            return;
        case 12: {
            // An update of a container that refuses every insertion itself.
            const std::string& refusing = Any(Containers);
            Out << "set-destroyed " << refusing << " true\nupdate-children " << refusing
                << "\nset-destroyed " << refusing << " false\n";
            return;
        }
        case 10: {
            const std::string& moved = Any(Containers);
            Out << "begin-move " << moved << "\ndrag " << moved << " by " << Pick(-30, 30) << ','
                << Pick(-30, 30) << "\nend-move " << moved << " update\n";
            return;
        }
        default: {
            const Box box = Inside({0, 1000, 0, 1000});
            const std::string created = "c" + std::to_string(++Created);
            Out << "create " << created << " type=" << (Pick(0, 1) ? "VELSMState" : "VELUseCase")
                << " box=" << box.Min1 << ',' << box.Max1 << ',' << box.Min2 << ',' << box.Max2
                << " view=" << view << '\n';
            return;
        }
        }
    }

    std::mt19937_64 Rng;
    std::ostringstream Out;
    std::vector<std::string> Views;
    std::vector<std::string> Names;
    std::vector<std::string> Containers;
    int Created = 0;
};

// Everything the console would print and write for the scenario under one walk.
std::string RunWalk(const veldock::ModuleServices& module, const veldock::Script& script,
                    bool indexed) {
    VELDifDocument::SetAnswersGeometryGenerationByDefault(indexed);
    std::ostringstream diagnostics;
    std::ostringstream events;
    veldock::RunSettings settings;
    settings.Diagnostics = &diagnostics;
    settings.EventOutput = &events;
    std::vector<veldock::FileSnapshot> snapshots;
    {
        veldock::Executor executor(module, "random.dock", settings);
        executor.Run(script.Statements);
        snapshots.push_back(executor.Snapshot());
    }
    VELDifDocument::SetAnswersGeometryGenerationByDefault(true);
    std::ostringstream json;
    veldock::WriteJson(snapshots, json);
    return diagnostics.str() + "\n--- events ---\n" + events.str() + "\n--- json ---\n" +
           json.str();
}

class RandomScenarios : public testing::TestWithParam<int> {};

TEST_P(RandomScenarios, BothWalksAnswerAlike) {
    const int seed = GetParam();
    // A chain at the limit costs about a second per walk in a debug build: one seed in ten.
    const std::string text = ScenarioMaker(static_cast<std::uint64_t>(seed)).Make(seed % 10 == 0);
    const veldock::ParseResult parsed = veldock::ParseScript(text);
    ASSERT_FALSE(parsed.Error) << text;
    std::string error;
    const veldock::ModuleServices* module = veldock::ModuleServices::Load(error);
    ASSERT_NE(module, nullptr) << error;
    const std::string strict = RunWalk(*module, parsed.Program, false);
    const std::string indexed = RunWalk(*module, parsed.Program, true);
    EXPECT_TRUE(strict == indexed) << "the walks differ on seed " << seed << "; the scenario:\n"
                                   << text << "\n--- strict ---\n"
                                   << strict << "\n--- indexed ---\n"
                                   << indexed;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomScenarios, testing::Range(1, 41));

}  // namespace
