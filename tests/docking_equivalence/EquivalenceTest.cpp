// The benchmarks' diagrams, docked by both walks of the module: the contract's walk (a document
// that answers no geometry generation) and the indexed walk. Both must give every symbol the
// father that the naive scan and the R-tree give it, list no symbol twice or under a container
// that is not its father, and agree on everything else: both lists of every container in
// order, and every notification with its arguments in order, after the whole-view docking,
// after an end of move of symbol 0 with update, and after an update of the view's container
// once every symbol has moved. The 100,000-symbol cases run in optimised builds only.
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

#include "docking/SymbolDocking.h"
#include "platform/host/SymbolEventPublisher.h"
#include "platform/runtime/ModuleLoader.h"
#include "services/DockingServices.h"
#include "support/reference/BenchDiagrams.h"
#include "support/reference/FloorDocking.h"
#include "support/reference/HostDiagram.h"
#include "support/reference/NaiveDocking.h"
#include "support/reference/RTreeDocking.h"

namespace {

struct EquivalenceCase {
    const char* Name;
    VELBenchShape Shape;
    int Symbols;
    // Whether the move and the update of the view run too (they are slow for the strict walk
    // of large diagrams in unoptimised builds).
    bool Edits;
    friend void PrintTo(const EquivalenceCase& c, std::ostream* out) { *out << c.Name; }
};

#ifdef NDEBUG
constexpr bool Optimised = true;
#else
constexpr bool Optimised = false;
#endif

const EquivalenceCase Cases[] = {
    {"Nested1000", VELBenchShape::Nested, 1000, true},
    {"Nested10000", VELBenchShape::Nested, 10000, Optimised},
#ifdef NDEBUG
    {"Nested100000", VELBenchShape::Nested, 100000, false},
#endif
    {"Mixed1000", VELBenchShape::Mixed, 1000, true},
    {"Mixed10000", VELBenchShape::Mixed, 10000, Optimised},
#ifdef NDEBUG
    {"Mixed100000", VELBenchShape::Mixed, 100000, false},
#endif
    {"Flat1000", VELBenchShape::Flat, 1000, true},
    {"Flat10000", VELBenchShape::Flat, 10000, Optimised},
    {"HundredHeld1000", VELBenchShape::HundredHeld, 1000, true},
};

class DockingEquivalence : public testing::TestWithParam<EquivalenceCase> {
protected:
    static void SetUpTestSuite() {
        VELLoadedModule module;
        std::string error;
        ASSERT_GE(VELLoadModule(VEL_DOCKING_MODULE_PATH, module, &error), 0) << error;
    }
    void TearDown() override { VELDifDocument::SetAnswersGeometryGenerationByDefault(true); }
};

std::string Describe(int father) {
    if (father == VELBenchViewFather)
        return "the view";
    if (father == VELBenchNoFather)
        return "none";
    return "symbol " + std::to_string(father);
}

// Reports the first few differences only, so that one systematic fault stays readable.
void ExpectSameFathers(const std::vector<int>& expected, const std::vector<int>& actual,
                       const std::string& what) {
    ASSERT_EQ(expected.size(), actual.size());
    int reported = 0;
    for (std::size_t i = 0; i < expected.size() && reported < 5; ++i)
        if (expected[i] != actual[i]) {
            ADD_FAILURE() << what << ": symbol " << i << " docked in " << Describe(actual[i])
                          << ", the R-tree says " << Describe(expected[i]);
            ++reported;
        }
}

// What one walk left behind: the fathers, the lists of every container (the view first), and
// the notifications published since the last snapshot.
struct Snapshot {
    std::vector<int> Fathers;
    std::vector<std::vector<int>> Containees;
    std::vector<std::vector<int>> Containers;
    std::vector<std::string> Events;
};

std::vector<int> Indexes(const VELBenchHostDiagram& host, const VELListValVELBaseUnknown_var& list,
                         int from, int to) {
    std::vector<int> indexes;
    for (int i = from; i <= to; ++i)
        indexes.push_back(list[i] ? host.IndexOf(list[i].GetPointer()) : -2);
    return indexes;
}

std::string Argument(const VELBenchHostDiagram& host, const VELBaseUnknown* object) {
    if (!object)
        return "null";
    if (object->GetImpl(0) ==
        static_cast<const VELBaseUnknown*>(static_cast<const VELIDifView*>(host.View)))
        return "view";
    return std::to_string(host.IndexOf(object));
}

std::string Describe(const VELBenchHostDiagram& host, VELSchSymbolNotif& notification) {
    std::string text = std::to_string(static_cast<int>(notification.GetKind()));
    if (auto* update = dynamic_cast<VELSchDockingUpdateChildrenNotif*>(&notification))
        return text + " " + Argument(host, update->GetContainer());
    if (auto* reset = dynamic_cast<VELSchSymbolResetColoringNotif*>(&notification)) {
        for (int i = 1; i <= reset->GetObjects().Size(); ++i)
            text += " " + Argument(host, reset->GetObjects()[i].GetPointer());
        return text;
    }
    if (auto* move = dynamic_cast<VELSchSymbolMoveNotif*>(&notification)) {
        char delta[64];
        std::snprintf(delta, sizeof delta, " %.17g %.17g",
                      move->GetTranslation().GetTranslation().X,
                      move->GetTranslation().GetTranslation().Y);
        return text + " " + Argument(host, move->GetSymbol()) + delta;
    }
    return text;
}

Snapshot Take(const VELBenchHostDiagram& host, VELSchRecordingListener& events) {
    Snapshot snapshot;
    snapshot.Fathers = host.ModuleFathers();
    std::vector<VELISchSymbolDockingContainer_var> containers{
        VELISchSymbolDockingContainer_var(static_cast<VELIDifView*>(host.View))};
    for (VELDifSymbol* symbol : host.Symbols)
        containers.emplace_back(symbol);
    for (const VELISchSymbolDockingContainer_var& container : containers) {
        VELListValVELBaseUnknown_var all;
        VELListValVELBaseUnknown_var first;
        if (container) {
            container->RetrieveAllChildren(all, VELFalse);
            container->RetrieveFirstLevelContainers(first);
        }
        const int containees = all.Size() - first.Size();
        snapshot.Containees.push_back(Indexes(host, all, 1, containees));
        snapshot.Containers.push_back(Indexes(host, first, 1, first.Size()));
    }
    for (int i = 0; i < events.Count(); ++i)
        snapshot.Events.push_back(Describe(host, *events.At(i)));
    events.Clear();
    return snapshot;
}

// No symbol is listed twice in lists of one kind, and only its father lists it: the container
// its containee side links to, or the view for a symbol that is only a container.
void ExpectListedByFatherOnly(const VELBenchHostDiagram& host, const Snapshot& snapshot,
                              const std::string& what) {
    const auto check = [&](const std::vector<std::vector<int>>& lists, const char* kind) {
        std::vector<int> listedBy(host.Symbols.size(), VELBenchNoFather);
        int reported = 0;
        for (std::size_t c = 0; c < lists.size(); ++c) {
            const int container = c == 0 ? VELBenchViewFather : static_cast<int>(c) - 1;
            for (const int child : lists[c]) {
                ASSERT_GE(child, 0) << what << ": " << Describe(container) << " lists an object "
                                    << "of no symbol in its " << kind;
                int& at = listedBy[static_cast<std::size_t>(child)];
                if (at != VELBenchNoFather && reported++ < 5)
                    ADD_FAILURE() << what << ": symbol " << child << " is listed by "
                                  << Describe(at) << " and by " << Describe(container) << " ("
                                  << kind << ")";
                at = container;
            }
        }
        for (std::size_t i = 0; i < host.Symbols.size() && reported < 5; ++i) {
            if (listedBy[i] == VELBenchNoFather)
                continue;
            VELISchSymbolDockingContainee_var containee(host.Symbols[i]);
            int father = VELBenchViewFather;
            if (containee) {
                const VELISchSymbolDockingContainer_var link = containee->GetFather();
                father = !link                      ? VELBenchNoFather
                         : link->IsSuperContainer() ? VELBenchViewFather
                                                    : host.IndexOf(link.GetPointer());
            }
            if (father != listedBy[i] && reported++ < 5)
                ADD_FAILURE() << what << ": symbol " << i << " is listed by "
                              << Describe(listedBy[i]) << " but its father is " << Describe(father)
                              << " (" << kind << ")";
        }
    };
    check(snapshot.Containees, "containees");
    check(snapshot.Containers, "containers");
}

// The whole run of one walk: docking, a move of symbol 0 with update, an update of the view.
std::vector<Snapshot> RunWalk(const EquivalenceCase& c, bool indexed) {
    VELDifDocument::SetAnswersGeometryGenerationByDefault(indexed);
    VELBenchHostDiagram host(VELBenchGenerate(c.Shape, c.Symbols));
    VELDifDocument::SetAnswersGeometryGenerationByDefault(true);
    EXPECT_TRUE(host.IsComplete());
    auto* events = new VELSchRecordingListener;
    VELSchHostEventPublisher::Instance().Subscribe(events);
    std::vector<Snapshot> snapshots;
    VELSchDockingServices::InitializeDockingData(VELIDifView_var(host.View));
    snapshots.push_back(Take(host, *events));
    if (c.Edits) {
        VELISchSymbolDockingContainer_var moved(host.Symbols[0]);
        if (moved) {
            moved->BeginMove();
            VELDifDragSymbol(host.Symbols[0], 3.5, -2.25);
            moved->EndMove(VELTrue);
        }
        snapshots.push_back(Take(host, *events));
        for (VELDifSymbol* symbol : host.Symbols)
            symbol->Translate(0.5, 0.5);
        VELISchSymbolDockingContainer_var(static_cast<VELIDifView*>(host.View))->UpdateChildren();
        snapshots.push_back(Take(host, *events));
    }
    for (const Snapshot& snapshot : snapshots)
        ExpectListedByFatherOnly(host, snapshot, indexed ? "indexed walk" : "strict walk");
    VELSchHostEventPublisher::Instance().Unsubscribe(events);
    events->Release();
    return snapshots;
}

TEST_P(DockingEquivalence, BothWalksDockLikeTheReferences) {
    const EquivalenceCase& c = GetParam();
    VELBenchPlainDiagram plain;
    {
        VELBenchHostDiagram host(VELBenchGenerate(c.Shape, c.Symbols));
        plain = VELBenchExtract(*host.View);
    }
    const std::vector<int> expected = VELBenchRTreeDocking(plain).Fathers();
    ExpectSameFathers(expected, VELBenchNaiveFathers(plain), "naive reference");

    const std::vector<Snapshot> strict = RunWalk(c, false);
    const std::vector<Snapshot> indexed = RunWalk(c, true);
    ExpectSameFathers(expected, strict.front().Fathers, "strict walk");
    ExpectSameFathers(expected, indexed.front().Fathers, "indexed walk");
    ASSERT_EQ(strict.size(), indexed.size());
    const char* steps[] = {"docking", "move of symbol 0", "update of the view"};
    for (std::size_t s = 0; s < strict.size(); ++s) {
        SCOPED_TRACE(steps[s]);
        EXPECT_EQ(strict[s].Fathers, indexed[s].Fathers);
        EXPECT_TRUE(strict[s].Containees == indexed[s].Containees) << "containee lists differ";
        EXPECT_TRUE(strict[s].Containers == indexed[s].Containers) << "container lists differ";
        EXPECT_EQ(strict[s].Events.size(), indexed[s].Events.size());
        EXPECT_TRUE(strict[s].Events == indexed[s].Events) << "notifications differ";
    }
}

// The benchmarks' floor makes the host calls of the same docking: it must leave the lists the
// module leaves, in the same order, and publish the same notifications, or it leaves out (or
// adds) work that the module does.
TEST_P(DockingEquivalence, TheFloorListsAndPublishesWhatTheModuleDoes) {
    EquivalenceCase c = GetParam();
    c.Edits = false;
    const veldock::GeneratedDiagram diagram = VELBenchGenerate(c.Shape, c.Symbols);
    std::vector<int> fathers;
    {
        VELBenchHostDiagram host(diagram);
        fathers = VELBenchRTreeDocking(VELBenchExtract(*host.View)).Fathers();
    }
    const VELBenchFloorPlan plan(diagram, fathers);
    const Snapshot module = RunWalk(c, true).front();

    VELBenchHostDiagram host(diagram);
    auto* events = new VELSchRecordingListener;
    VELSchHostEventPublisher::Instance().Subscribe(events);
    VELBenchFloorDocking floor(plan, host);
    floor.Dock();
    std::vector<std::string> published;
    for (int i = 0; i < events->Count(); ++i)
        published.push_back(Describe(host, *events->At(i)));
    VELSchHostEventPublisher::Instance().Unsubscribe(events);
    events->Release();

    int differing = 0;
    for (int container = VELBenchViewFather; container < c.Symbols && differing < 5; ++container) {
        const auto at = static_cast<std::size_t>(container + 1);
        if (floor.ListedContainees(container) != module.Containees[at] ||
            floor.ListedContainers(container) != module.Containers[at]) {
            ADD_FAILURE() << Describe(container) << " lists other children in the floor";
            ++differing;
        }
    }
    EXPECT_TRUE(published == module.Events) << "notifications differ";
}

INSTANTIATE_TEST_SUITE_P(BenchmarkDiagrams, DockingEquivalence, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<EquivalenceCase>& info) {
                             return std::string(info.param.Name);
                         });

}  // namespace
