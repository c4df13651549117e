// The docking walk replayed on a snapshot: where it ends and why each container refused.
#include <algorithm>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

#include "explain/Explain.h"
#include "run/Executor.h"
#include "script/Parser.h"
#include "support/generator/DiagramGenerator.h"

namespace veldock {
namespace {

// Throws instead of asserting because ASSERT macros can be used only in functions that return
// void.
const ModuleServices& Module() {
    std::string error;
    const ModuleServices* module = ModuleServices::Load(error);
    if (!module)
        throw std::runtime_error(error);
    return *module;
}

class ExplainWalk : public testing::Test {
protected:
    // Loading before the first test makes a module that cannot be loaded fail the suite's setup,
    // ahead of any scenario.
    static void SetUpTestSuite() { Module(); }

    // Runs the scenario and keeps its snapshot and refusing containers.
    void Run(const std::string& text) {
        // A failed ASSERT leaves only Run, not the test that called it. A run that succeeds
        // replaces both Snapshot and Refusing, so a test may run several scenarios one after the
        // other.
        const ParseResult parsed = ParseScript(text);
        ASSERT_FALSE(parsed.Error) << FormatSyntaxError("scenario", *parsed.Error);
        std::ostringstream diagnostics;
        RunSettings settings;
        // The settings keep a pointer to the stream, so it is declared before the executor and
        // outlives it.
        settings.Diagnostics = &diagnostics;
        Executor executor(Module(), "scenario", settings);
        executor.Run(parsed.Program.Statements);
        ASSERT_EQ(executor.FailedCount() + executor.ErrorCount(), 0) << diagnostics.str();
        Snapshot = executor.Snapshot();
        AddFileAttributes(Snapshot, parsed.Program);
        // The refusing containers are worked out from the statements of the scenario, not from the
        // snapshot, and are handed to Explain beside it.
        Refusing = RefusingContainers(parsed.Program);
    }

    // Replays the walk on the snapshot of the last Run, so call Run first. An unknown name throws,
    // since a function that returns a value cannot use ASSERT.
    Explanation Why(const std::string& name) const {
        const FoundSymbol found = FindSymbol(Snapshot, name);
        if (!found.View)
            throw std::runtime_error("no symbol " + name);
        return Explain(*found.View, found.Symbol, Refusing);
    }

    FileSnapshot Snapshot;
    std::unordered_set<std::string> Refusing;
};

TEST_F(ExplainWalk, EndsAtTheFatherOfEverySymbolOfGeneratedDiagrams) {
    // Three shapes of nesting: moderate, deep with few branches, and a single level with many.
    for (const auto& [seed, depth, branching] :
         {std::tuple{1u, 3, 4}, std::tuple{7u, 6, 2}, std::tuple{42u, 1, 12}}) {
        GeneratorOptions options;
        options.Symbols = 1500;
        options.Seed = seed;
        options.Depth = depth;
        options.Branching = branching;
        std::ostringstream scenario;
        WriteScenario(GenerateDiagram(options), scenario);
        Run(scenario.str());
        const SnapshotView& view = Snapshot.Views.front();
        int nested = 0;
        for (std::size_t i = 0; i < view.Symbols.size(); ++i) {
            const Explanation why = Explain(view, static_cast<int>(i), Refusing);
            // Father is what the module did and EndsAt what the replay finds from the snapshot;
            // their agreement for each symbol is the point of the test.
            ASSERT_EQ(why.EndsAt, why.Father)
                << "seed " << seed << ": " << why.Symbol << " walk ends at " << why.EndsAtName
                << ", docked in " << why.FatherName;
            // The last container that took the symbol is where the walk ends.
            const auto taker = std::find_if(why.Offers.rbegin(), why.Offers.rend(),
                                            [](const WalkOffer& offer) { return offer.Took; });
            // The offers are searched from the last one back. When none took the symbol the walk
            // must end at -2, the value for docked nowhere.
            ASSERT_EQ(taker == why.Offers.rend() ? -2 : taker->Container, why.EndsAt);
            // Fathers from 0 up are symbols, as opposed to the view or nothing.
            nested += why.Father >= 0;
        }
        // Without a nested symbol the comparisons above would pass while testing the view alone.
        EXPECT_GT(nested, 0) << "seed " << seed << " docked nothing inside a container";
    }
}

// A box reads left, right, bottom, top. Outer (area 10000) holds small (900) and right (1200) side
// by side with a gap from x 40 to 50; sys (10000) stands apart from them. The cases below place
// their symbols against these borders, so moving one changes the expected reasons.
constexpr const char* Nested = R"(view main
symbol outer type=VELSMState box=0,100,0,100
symbol small type=VELSMState box=10,40,10,40
symbol right type=VELSMState box=50,90,10,40
symbol sys type=VELUseCaseSystem box=200,300,0,100
)";

struct WalkCase {
    const char* Name;
    const char* Lines;  // after Nested; each ends with `dock main` or an edit
    const char* Symbol;
    const char* Refuser;  // the container whose refusal is checked
    const char* Reason;   // a part of its reason
    const char* EndsAt;
};

class ExplainReasons : public ExplainWalk, public testing::WithParamInterface<WalkCase> {};

TEST_P(ExplainReasons, SayWhyEachContainerRefused) {
    const WalkCase& c = GetParam();
    Run(std::string(Nested) + c.Lines);
    const Explanation why = Why(c.Symbol);
    EXPECT_EQ(why.EndsAtName, c.EndsAt);
    EXPECT_EQ(why.EndsAt, why.Father);
    // Without this flag, a refuser that was never offered the symbol would skip the checks in the
    // loop and the case would pass.
    bool seen = false;
    for (const WalkOffer& offer : why.Offers) {
        if (offer.Name != c.Refuser)
            continue;
        seen = true;
        EXPECT_FALSE(offer.Took);
        EXPECT_NE(offer.Reason.find(c.Reason), std::string::npos) << offer.Reason;
    }
    EXPECT_TRUE(seen) << c.Refuser << " was not offered " << c.Symbol;
}

// Worked from small, which is 10,40,10,40. A left edge at 10 only touches, and that is enough to
// refuse. The box 5,40,20,50 passes the left (5 < 10) and the top (50 > 40) and meets the right at
// 40. The box 15,35,15,35 fits, so there only set-destroyed explains the refusal, and
// update-father has to follow it for the symbol to move to outer. Likewise inner fits into sys and
// is refused for its kind.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExplainReasons,
    testing::Values(WalkCase{"TouchesOneBorder",
                             "symbol a type=VELUseCase box=10,30,20,30\ndock main\n", "a", "small",
                             "touches the left border", "outer"},
                    WalkCase{"SticksOutAndTouches",
                             "symbol a type=VELUseCase box=5,40,20,50\ndock main\n", "a", "small",
                             "sticks out on the left and top; touches the right border", "outer"},
                    WalkCase{"NotASuperContainer",
                             "symbol inner type=VELUseCaseSystem box=210,290,10,90\ndock main\n",
                             "inner", "sys", "not a super container", "main"},
                    WalkCase{"AboutToBeDestroyed",
                             "symbol a type=VELUseCase box=15,35,15,35\ndock main\n"
                             "set-destroyed small true\nupdate-father a\n",
                             "a", "small", "about to be destroyed", "outer"},
                    WalkCase{"ItselfAmongItsFathersContainers", "dock main\n", "right", "right",
                             "the symbol itself", "outer"},
                    WalkCase{"OutsideTheViewDocksNowhere",
                             "symbol far type=VELUseCase box=0,1e308,0,1e308\ndock main\n", "far",
                             "main", "", "none"}),
    [](const testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.Name); });

TEST_F(ExplainWalk, ADeletedContainerIsNoLongerOfferedAndUndoBringsItBack) {
    // The box lies strictly inside small and outer alike, so the walk ends at small while it
    // exists and one level up, at outer, once it is deleted.
    Run(std::string(Nested) +
        "symbol a type=VELUseCase box=15,35,15,35\ndock main\ndelete small\nundo\n");
    EXPECT_EQ(Why("a").EndsAtName, "small");
    Run(std::string(Nested) +
        "symbol a type=VELUseCase box=15,35,15,35\ndock main\ndelete small\n");
    EXPECT_EQ(Why("a").EndsAtName, "outer");
}

TEST_F(ExplainWalk, OverlappingSiblingsAreOfferedSmallestFirst) {
    // The box of a lies inside both wide and tall, which overlap. Wide is declared first, so
    // ending at tall shows that area decides and not the order of declaration.
    Run(std::string(Nested) + "symbol wide type=VELSMState box=120,180,10,90\n"
                              "symbol tall type=VELSMState box=150,199,20,95\n"
                              "symbol a type=VELUseCase box=155,175,30,80\ndock main\n");
    const Explanation why = Why("a");
    EXPECT_EQ(why.EndsAtName, "tall");
    EXPECT_EQ(why.FatherName, "tall");
    std::vector<std::string> offered;
    // Level 1 holds the containers directly in the view; the view's own offer is left out.
    for (const WalkOffer& offer : why.Offers)
        if (offer.Level == 1)
            offered.push_back(offer.Name);
    // tall (area 3675) is the smallest container in the view and takes it at once; wide
    // (4800), outer and sys (10000) are never reached.
    EXPECT_EQ(offered, (std::vector<std::string>{"tall"}));
}

TEST_F(ExplainWalk, StaleDockingIsShownAgainstTheWalk) {
    // The set comes after the last dock, so a keeps small as its recorded father although its new
    // box lies inside right (50,90,10,40). The walk goes by the boxes and ends at right.
    Run(std::string(Nested) +
        "symbol a type=VELUseCase box=15,35,15,35\ndock main\nset a box=55,85,15,35\n");
    const Explanation why = Why("a");
    EXPECT_EQ(why.FatherName, "small");
    EXPECT_EQ(why.EndsAtName, "right");
    std::ostringstream text;
    WriteExplanation(why, text);
    EXPECT_NE(text.str().find("stale"), std::string::npos) << text.str();
}

// A kind the module docks nowhere is said to be one, not explained by a walk that refused it;
// symbols are named by their labels, and the view's area is never printed.
TEST_F(ExplainWalk, APlainSymbolIsAKindNotDockedAndLabelsNameSymbols) {
    // The box of plain lies inside small, so by position alone it would be taken; the empty list
    // of offers shows that its kind is decided before a walk begins.
    Run(std::string(Nested) +
        "symbol a type=VELUseCase box=15,35,15,35 label=\"Pay the bill\"\n"
        "create plain type=VELSchSymbolInstance box=15,20,15,20 view=main\ndock main\n");
    const Explanation plain = Why("plain");
    EXPECT_FALSE(plain.Docks);
    EXPECT_TRUE(plain.Offers.empty());
    std::ostringstream plainText;
    WriteExplanation(plain, plainText);
    EXPECT_NE(plainText.str().find("a kind the module does not dock"), std::string::npos)
        << plainText.str();
    // A symbol that is never docked has no docking that could be out of date, so the text must not
    // call it stale.
    EXPECT_EQ(plainText.str().find("stale"), std::string::npos) << plainText.str();

    std::ostringstream text;
    WriteExplanation(Why("a"), text);
    EXPECT_NE(text.str().find("why \"Pay the bill\" (a) is docked in"), std::string::npos)
        << text.str();
    EXPECT_NE(text.str().find("main (the view): takes every symbol"), std::string::npos);
    // The areas of the containers in Nested have five digits at most, so a run of twelve would
    // mean that some far larger area was printed.
    EXPECT_FALSE(std::regex_search(text.str(), std::regex("[0-9]{12}"))) << text.str();
}

}  // namespace
}  // namespace veldock
