// The indexed walk against the contract's: cases where skipping an offer by the index alone
// would give another answer, run with both walks and checked against the contract's outcome.
#include <functional>
#include <utility>

#include "tests/docking/DockingFixture.h"

namespace {

// A fixture whose document answers a geometry generation (indexed walk) or not (strict walk).
class BothWalks : public DockingFixture, public testing::WithParamInterface<bool> {
public:
    void SetUp() override {
        VELDifDocument::SetAnswersGeometryGenerationByDefault(GetParam());
        DockingFixture::SetUp();
        VELDifDocument::SetAnswersGeometryGenerationByDefault(true);
    }
    // Containers far from everything, so that a list is long enough to be indexed.
    void AddFarContainers() {
        for (int i = 0; i < 4; ++i)
            System({1000.0 + 400 * i, 1300.0 + 400 * i, 1000, 1300});
    }
};

// Acts when a container's children update begins: a host listener that changes geometry or
// docking in the middle of a walk.
class ActOnUpdate final : public VELSchSymbolEventListener {
public:
    ActOnUpdate(VELBaseUnknown* container, std::function<void()> action)
        : Container(container), Action(std::move(action)) {}
    void OnSchSymbolEvent(VELSchSymbolNotif& notification) override {
        auto* update = dynamic_cast<VELSchBeginDockingUpdateChildrenNotif*>(&notification);
        if (update && Host(update->GetContainer()) == Container)
            Action();
    }

private:
    VELBaseUnknown* Container;
    std::function<void()> Action;
};

// Runs `walk` with `action` done when the children update of `container` begins.
template <class Walk>
void WithActionOnUpdate(VELBaseUnknown* container, std::function<void()> action, Walk&& walk) {
    auto* listener = new ActOnUpdate(container, std::move(action));
    DockingFixture::Publisher().Subscribe(listener);
    walk();
    DockingFixture::Publisher().Unsubscribe(listener);
    listener->Release();
}

TEST_P(BothWalks, ContainerMovedByAListenerDuringTheWalkIsOfferedTheObject) {
    VELDifSymbol* stale = System({0, 50, 0, 50});
    VELDifSymbol* away = System({300, 400, 0, 100});
    VELDifSymbol* object = UseCase({110, 120, 10, 20});
    AddFarContainers();
    DockAll();
    ASSERT_EQ(FatherOf(object), Host(View));

    // The smaller container is asked first; its refresh moves the other one over the object.
    Container(stale)->InvalidDockingData();
    WithActionOnUpdate(
        Host(stale),
        [&] {
            away->SetBox({100, 200, 0, 100});
        },
        [&] { Containee(object)->UpdateFather(); });

    EXPECT_EQ(FatherOf(object), Host(away));
    EXPECT_EQ(Containees(Container(away)), std::vector<VELBaseUnknown*>{Host(object)});
}

// A container marked stale during the walk, after the index was read, is still offered the
// object (and so refreshed) when the walk reaches it, although it does not enclose the object.
TEST_P(BothWalks, ContainerMarkedStaleDuringTheWalkIsRefreshedWhenPassed) {
    VELDifSymbol* stale = System({0, 50, 0, 50});
    VELDifSymbol* markedLater = System({300, 400, 0, 100});
    VELDifSymbol* object = UseCase({110, 120, 10, 20});
    AddFarContainers();
    DockAll();
    ASSERT_EQ(FatherOf(object), Host(View));
    Recorder->Clear();

    Container(stale)->InvalidDockingData();
    WithActionOnUpdate(
        Host(stale), [&] { Container(markedLater)->InvalidDockingData(); },
        [&] { Containee(object)->UpdateFather(); });

    EXPECT_EQ(CountOf(Kind::BeginDockingUpdateChildren), 2)
        << "the container marked during the walk was not refreshed";
    EXPECT_EQ(FatherOf(object), Host(View));
}

// A listener that takes a container out of the list during the walk shifts the entries after
// it: the walk still reaches the container that encloses the object.
TEST_P(BothWalks, ContainerTakenOutOfTheListDuringTheWalkShiftsNoOfferAway) {
    VELDifSymbol* stale = System({0, 50, 0, 50});
    VELDifSymbol* takenOut = System({600, 700, 0, 100});
    VELDifSymbol* around = System({100, 250, 0, 150});
    VELDifSymbol* object = UseCase({110, 120, 10, 20});
    AddFarContainers();
    DockAll();
    ASSERT_EQ(FatherOf(object), Host(around));

    Container(stale)->InvalidDockingData();
    WithActionOnUpdate(
        Host(stale), [&] { ViewContainer()->Remove(VELBaseUnknown_var(takenOut)); },
        [&] { Containee(object)->UpdateFather(); });

    EXPECT_EQ(FatherOf(takenOut), nullptr);
    EXPECT_EQ(FatherOf(object), Host(around));
    EXPECT_EQ(Containees(Container(around)), std::vector<VELBaseUnknown*>{Host(object)});
}

TEST_P(BothWalks, StaleCandidateOfAChildrenUpdateIsRefreshedFirst) {
    VELDifSymbol* outer = System({0, 300, 0, 300});
    VELDifSymbol* inner = System({10, 100, 10, 100});
    VELDifSymbol* elsewhere = System({150, 200, 150, 200});
    VELDifSymbol* object = UseCase({20, 30, 20, 30});
    DockAll();
    ASSERT_EQ(FatherOf(object), Host(inner));
    Recorder->Clear();

    // A stale candidate that does not enclose the object still refreshes when it is passed.
    Container(elsewhere)->InvalidDockingData();
    Container(outer)->UpdateChildren();
    const std::vector<Kind> expected = {
        Kind::BeginDockingUpdateChildren, Kind::BeginDockingUpdateChildren,
        Kind::EndDockingUpdateChildren, Kind::EndDockingUpdateChildren};
    EXPECT_EQ(Kinds(), expected);
    EXPECT_EQ(FatherOf(object), Host(inner));
}

// Children updates of several containers in one generation: each collects the symbols that
// now lie in its box, the first by reading every symbol of the view, the later ones through
// the view's grid in the indexed walk.
TEST_P(BothWalks, ChildrenUpdatesInOneGenerationCollectWhatLiesInside) {
    VELDifSymbol* a = System({0, 100, 0, 100});
    VELDifSymbol* b = System({200, 300, 0, 100});
    VELDifSymbol* c = System({400, 500, 0, 100});
    VELDifSymbol* d = System({0, 100, 200, 300});
    VELDifSymbol* toB = UseCase({10, 20, 10, 20});
    VELDifSymbol* toC = UseCase({30, 40, 30, 40});
    VELDifSymbol* toD = UseCase({50, 60, 50, 60});
    VELDifSymbol* stays = UseCase({70, 80, 70, 80});
    for (int i = 0; i < 40; ++i)
        UseCase({1000.0 + 10 * i, 1005.0 + 10 * i, 1000, 1005});
    DockAll();
    ASSERT_EQ(Containees(Container(a)),
              (std::vector<VELBaseUnknown*>{Host(toB), Host(toC), Host(toD), Host(stays)}));

    toB->SetBox({250, 260, 50, 60});
    toC->SetBox({450, 460, 50, 60});
    toD->SetBox({50, 60, 250, 260});
    Container(b)->UpdateChildren();
    Container(c)->UpdateChildren();
    Container(d)->UpdateChildren();

    EXPECT_EQ(FatherOf(toB), Host(b));
    EXPECT_EQ(FatherOf(toC), Host(c));
    EXPECT_EQ(FatherOf(toD), Host(d));
    EXPECT_EQ(Containees(Container(a)), std::vector<VELBaseUnknown*>{Host(stays)});
}

// Boxes inverted on an axis: the offer's test can find an inverted object inside an inverted
// container, and an inverted object inside a plain one, where no cell of a grid lies.
TEST_P(BothWalks, InvertedBoxesAreOfferedWhereTheirTestHolds) {
    AddFarContainers();
    VELDifSymbol* inverted = System({2500, 0, 0, 100});
    VELDifSymbol* insideInverted = UseCase({2510, -10, 10, 20});
    VELDifSymbol* plain = System({3000, 3100, 0, 100});
    VELDifSymbol* invertedInside = UseCase({3090, 3010, 10, 20});
    DockAll();
    EXPECT_EQ(FatherOf(insideInverted), Host(inverted));
    EXPECT_EQ(FatherOf(invertedInside), Host(plain));
    Containee(insideInverted)->UpdateFather();
    Containee(invertedInside)->UpdateFather();
    EXPECT_EQ(FatherOf(insideInverted), Host(inverted));
    EXPECT_EQ(FatherOf(invertedInside), Host(plain));
}

// Boxes a hair apart, closer than single precision tells: the index must offer a container
// that strictly encloses the object and let the object be docked only where the offer's own
// test holds, in the view's list of 40 containers, which has a grid, far from the origin, and
// in a state's list of five, which is scanned.
TEST_P(BothWalks, BoxesAHairApartAreToldApartAsTheOfferTellsThem) {
    for (int i = 0; i < 40; ++i)
        System({-1000.0 - 400 * i, -700.0 - 400 * i, -1000, -700});
    VELDifSymbol* state = State({0, 10000, 0, 10000});
    for (int i = 0; i < 4; ++i)
        State({5000.0 + 300 * i, 5200.0 + 300 * i, 5000, 5200});
    struct Case {
        VELDifSymbol* Around;
        VELBaseUnknown* Outside;  // where what is not inside Around belongs
        VELDifSymbol* Inside;
        VELDifSymbol* Touching;
        VELDifSymbol* OverAHair;
    };
    std::vector<Case> cases;
    for (const double at : {3.0e6, 100.0}) {
        const double hair = at * 1e-12;
        VELDifSymbol* around =
            at > 1e6 ? System({at, at + 100, at, at + 100}) : State({at, at + 100, at, at + 100});
        cases.push_back({around, at > 1e6 ? Host(View) : Host(state),
                         UseCase({at + hair, at + 100 - hair, at + hair, at + 100 - hair}),
                         UseCase({at, at + 50, at + hair, at + 50}),
                         UseCase({at + 10, at + 100 + hair, at + 10, at + 20})});
    }
    DockAll();
    for (const bool again : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (again ? "docked again" : "docked"));
            if (again) {
                Containee(c.Inside)->UpdateFather();
                Containee(c.Touching)->UpdateFather();
                Containee(c.OverAHair)->UpdateFather();
            }
            EXPECT_EQ(FatherOf(c.Inside), Host(c.Around));
            EXPECT_EQ(FatherOf(c.Touching), c.Outside) << "a shared border is not inside";
            EXPECT_EQ(FatherOf(c.OverAHair), c.Outside);
        }
    }
}

int ByIncreasingArea(VELBaseUnknown_var* a, VELBaseUnknown_var* b) {
    const double areaA = Container(a->GetPointer())->GetArea();
    const double areaB = Container(b->GetPointer())->GetArea();
    return areaA > areaB ? 1 : areaB > areaA ? -1 : 0;
}

// Containers docked one at a time into the view: the list keeps the order of an append and a
// sort after each insertion, whichever part of the list the new one lands in, with ties, and
// after a container changed size in the list without being docked again.
TEST_P(BothWalks, ContainersListedOneByOneKeepTheOrderOfTheSortAfterEachAppend) {
    const double heights[] = {50, 30, 30, 70, 10, 30, 90, 20, 30, 60, 10, 40};
    VELListValVELBaseUnknown_var expected;
    std::vector<VELDifSymbol*> systems;
    for (std::size_t i = 0; i < std::size(heights); ++i) {
        const double left = 100.0 * static_cast<double>(i);
        systems.push_back(System({left, left + 50, 0, heights[i]}));
        if (i == 7)
            systems[2]->SetBox({200, 250, 0, 95});
        ASSERT_EQ(ViewContainer()->InsertInSmallestContainer(VELBaseUnknown_var(systems.back())),
                  S_OK);
        expected.Append(VELBaseUnknown_var(systems.back()));
        expected.QuickSort(&ByIncreasingArea);
        EXPECT_EQ(Containers(ViewContainer()), Hosts(expected)) << "after system " << i;
    }
}

// Containers listed one at a time by the view, past the size at which its index lays out a grid,
// each landing somewhere in the list by its area. The symbols are all made first, so that one
// geometry generation holds throughout and the index is kept by the insertions rather than
// built anew. After every insertion an object inside each listed container is offered again
// and docked there: the index never loses a box or a position as it grows.
TEST_P(BothWalks, ObjectsFindTheirContainersWhileTheViewsListGrowsOneByOne) {
    std::vector<VELDifSymbol*> systems;
    std::vector<VELDifSymbol*> probes;
    for (int i = 0; i < 48; ++i) {
        const double left = 100.0 * i;
        systems.push_back(System({left, left + 50, 0, 20.0 + (i * 37) % 50}));
        probes.push_back(UseCase({left + 20, left + 30, 5, 10}));
    }
    for (std::size_t i = 0; i < systems.size(); ++i) {
        ASSERT_EQ(ViewContainer()->InsertInSmallestContainer(VELBaseUnknown_var(systems[i])), S_OK);
        for (std::size_t j = 0; j <= i; ++j) {
            ASSERT_EQ(ViewContainer()->InsertInSmallestContainer(VELBaseUnknown_var(probes[j])),
                      S_OK);
            ASSERT_EQ(FatherOf(probes[j]), Host(systems[j])) << "probe " << j << " after " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Walks, BothWalks, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Indexed" : "Strict");
                         });

// The indexed walk's grid of the view's symbols follows the host's changes between updates; a
// symbol put back elsewhere than the place it left changes the order in which an update docks
// what it finds, and both walks dock in the view's order.
class ReturnedSymbol : public BothWalks {};

TEST_P(ReturnedSymbol, UpdateDocksInTheViewsOrderWhereverTheSymbolCameBack) {
    VELDifSymbol* big = State({0, 100, 0, 100});
    VELDifSymbol* a = UseCase({200, 210, 200, 210});
    VELDifSymbol* b = UseCase({300, 310, 300, 310});
    DockAll();
    Container(big)->UpdateChildren();
    Container(big)->UpdateChildren();
    for (const bool samePlace : {true, false}) {
        SCOPED_TRACE(samePlace ? "back at its place" : "appended");
        const int place = View->RemoveSymbol(a);
        ASSERT_EQ(View->InsertSymbol(a, samePlace ? place : 0), S_OK);
        a->SetBox({10, 20, 10, 20});
        b->SetBox({30, 40, 30, 40});
        Container(big)->UpdateChildren();
        EXPECT_EQ(Containees(Container(big)),
                  samePlace ? (std::vector{Host(a), Host(b)}) : (std::vector{Host(b), Host(a)}));
        a->SetBox({200, 210, 200, 210});
        b->SetBox({300, 310, 300, 310});
        Container(big)->UpdateChildren();
        ASSERT_TRUE(Containees(Container(big)).empty());
    }
}

// Two symbols taken out and put back at the places they left: in the reverse order the view's
// list is as it was; in the same order the second comes back ahead of the first.
TEST_P(ReturnedSymbol, UpdateDocksInTheViewsOrderAfterTwoReturns) {
    VELDifSymbol* big = State({0, 100, 0, 100});
    VELDifSymbol* a = UseCase({200, 210, 200, 210});
    VELDifSymbol* b = UseCase({300, 310, 300, 310});
    DockAll();
    Container(big)->UpdateChildren();
    for (const bool reverse : {true, false}) {
        SCOPED_TRACE(reverse ? "put back in the reverse order" : "put back in the same order");
        const int placeOfA = View->RemoveSymbol(a);
        const int placeOfB = View->RemoveSymbol(b);
        if (reverse) {
            ASSERT_EQ(View->InsertSymbol(b, placeOfB), S_OK);
            ASSERT_EQ(View->InsertSymbol(a, placeOfA), S_OK);
        } else {
            ASSERT_EQ(View->InsertSymbol(a, placeOfA), S_OK);
            ASSERT_EQ(View->InsertSymbol(b, placeOfB), S_OK);
        }
        a->SetBox({10, 20, 10, 20});
        b->SetBox({30, 40, 30, 40});
        Container(big)->UpdateChildren();
        EXPECT_EQ(Containees(Container(big)),
                  reverse ? (std::vector{Host(a), Host(b)}) : (std::vector{Host(b), Host(a)}));
        a->SetBox({200, 210, 200, 210});
        b->SetBox({300, 310, 300, 310});
        Container(big)->UpdateChildren();
        ASSERT_TRUE(Containees(Container(big)).empty());
        if (!reverse)
            return;
        // The list is big a b again for the next round.
        ASSERT_EQ(View->RemoveSymbol(a), 2);
        ASSERT_EQ(View->InsertSymbol(a, 2), S_OK);
    }
}

INSTANTIATE_TEST_SUITE_P(Walks, ReturnedSymbol, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Indexed" : "Strict");
                         });

}  // namespace
