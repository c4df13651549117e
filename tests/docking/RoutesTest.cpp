// The routes of a container's docked symbols during the container's end of move.
#include <functional>

#include "DockingFixture.h"
#include "platform/runtime/Allocator.h"
#include "tests/support/FailureLoop.h"
#include "tests/support/LiveObjects.h"

namespace {

// s holds u1 and u2; o lies outside. The host drags s by (3, -4) before the end of move.
class RoutesTest : public DockingFixture {
public:
    // The base set-up has to run first, because the symbols are created through it. O shares no
    // area with S, so DockAll leaves it outside the container.
    void SetUp() override {
        DockingFixture::SetUp();
        S = System({0, 100, 0, 100});
        U1 = UseCase({10, 20, 10, 20});
        U2 = UseCase({40, 50, 10, 20});
        O = UseCase({200, 210, 10, 20});
        DockAll();
    }
    // An endpoint may be a port or another route. The null check is not fatal, so a failed
    // creation is returned to the caller.
    VELDifRoute* Route(VELDifRouteEndpoint start, VELDifRouteEndpoint end,
                       const std::vector<VELMathPoint2D>& points = {{10, 10}, {20, 20}}) {
        VELDifRoute* route = Doc->CreateRoute(View, start, end, points);
        EXPECT_NE(route, nullptr);
        return route;
    }
    // BeginMove must come before Translate: EndMove gets the displacement from the position saved
    // there.
    HRESULT MoveContainer(double dx, double dy) {
        VELISchSymbolDockingContainer_var k = Container(S);
        k->BeginMove();
        S->Translate(dx, dy);
        return k->EndMove(VELFalse);
    }
    static std::vector<std::pair<double, double>> PointsOf(VELDifRoute* route) {
        std::vector<std::pair<double, double>> points;
        for (const VELDifRoutePoint& p : route->Points())
            points.emplace_back(p.X, p.Y);
        return points;
    }
    VELDifSymbol *S = nullptr, *U1 = nullptr, *U2 = nullptr, *O = nullptr;
};

using Points = std::vector<std::pair<double, double>>;

struct RouteCase {
    // Becomes the suffix of the test's name, so it has to be unique and limited to letters, digits
    // and underscores.
    const char* Name;
    // A function and not a ready route, because the table is built before a fixture exists; the
    // test calls it with its own fixture.
    std::function<VELDifRoute*(RoutesTest&)> Setup;
    // Expected calls on the returned route during the move. SetPoints counts single points, so a
    // shifted route of two points gives 2.
    int BeginUpdates;
    int SetPoints;
    int ManageUpdates;
    Points After;
};

// The default points (10, 10) and (20, 20) plus the drag of (3, -4). Both constants must stay
// above the table, which copies them during static initialisation.
const Points Shifted{{13, 6}, {23, 16}};
const Points Unchanged{{10, 10}, {20, 20}};

// A route is shifted when an end sits on a docked symbol, even if the other end is outside. The
// container's own port does not count. A route without points is still opened and closed once,
// with no point written.
const RouteCase RouteCases[] = {
    {"BetweenTwoDockedSymbols",
     [](RoutesTest& t) { return t.Route(t.U1->AddPort(), t.U2->AddPort()); }, 1, 2, 1, Shifted},
    {"BetweenTwoPortsOfOneSymbol",
     [](RoutesTest& t) { return t.Route(t.U1->AddPort(), t.U1->AddPort()); }, 1, 2, 1, Shifted},
    {"ToASymbolOutside", [](RoutesTest& t) { return t.Route(t.U1->AddPort(), t.O->AddPort()); }, 1,
     2, 1, Shifted},
    {"OnlyAtTheContainersOwnPort",
     [](RoutesTest& t) { return t.Route(t.S->AddPort(), t.O->AddPort()); }, 0, 0, 0, Unchanged},
    {"AttachedToACollectedRoute",
     [](RoutesTest& t) {
         // The carrier runs between docked symbols and is collected itself. The returned route
         // hangs on it and must stay untouched, although its other end is on U2.
         VELDifRoute* carrier = t.Route(t.U1->AddPort(), t.U2->AddPort());
         return t.Route(carrier, t.U2->AddPort());
     },
     0, 0, 0, Unchanged},
    {"EndAttachedToACollectedRoute",
     [](RoutesTest& t) {
         VELDifRoute* carrier = t.Route(t.U1->AddPort(), t.U2->AddPort());
         return t.Route(t.U2->AddPort(), carrier);
     },
     0, 0, 0, Unchanged},
    {"PointThatCannotBeRead",
     [](RoutesTest& t) {
         VELDifRoute* route = t.Route(t.U1->AddPort(), t.U2->AddPort());
         // One unreadable point gives up the whole route: no update is begun and the readable
         // point is not written either, but the closing ManageUpdate call still comes.
         route->FailGetPoint(2);
         return route;
     },
     0, 0, 1, Unchanged},
    {"NoPoints",
     [](RoutesTest& t) { return t.Route(t.U1->AddPort(), t.U2->AddPort(), {}); },
     1,
     0,
     1,
     {}},
    {"IdentifiersTruncatedTowardZero",
     [](RoutesTest& t) {
         VELDifRoute* route = t.Route(t.U1->AddPort(), t.U2->AddPort());
         // Truncation gives 3 and -1, where rounding down would give -2 for the second. Both
         // points must still be found and written.
         route->SetPointIds({3.9, -1.5});
         return route;
     },
     1, 2, 1, Shifted},
};

class RouteCaseTest : public RoutesTest, public testing::WithParamInterface<RouteCase> {};

// The counters show how the route was treated, which the points alone cannot: a route without
// points looks the same whether it was handled or skipped.
TEST_P(RouteCaseTest, ShapeAfterTheMove) {
    VELDifRoute* route = GetParam().Setup(*this);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(MoveContainer(3, -4), S_OK);
    EXPECT_EQ(route->BeginUpdateCount(), GetParam().BeginUpdates);
    EXPECT_EQ(route->SetPointCount(), GetParam().SetPoints);
    EXPECT_EQ(route->ManageUpdateCount(), GetParam().ManageUpdates);
    for (const auto& call : route->ManageUpdateCalls())
        EXPECT_EQ(call, (std::pair{0, 0}));
    EXPECT_EQ(PointsOf(route), GetParam().After);
}

INSTANTIATE_TEST_SUITE_P(Routes, RouteCaseTest, testing::ValuesIn(RouteCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Both ends move, yet the displacement is added once: 10 + 2.5 = 12.5 and 10 - 1 = 9. The fraction
// must survive.
TEST_F(RoutesTest, PointsAreWrittenAsRecordedValuePlusDisplacement) {
    VELDifRoute* route = Route(U1->AddPort(), U2->AddPort());
    MoveContainer(2.5, -1);
    EXPECT_EQ(PointsOf(route), (Points{{12.5, 9}, {22.5, 19}}));
}

// The ends belong to symbols on different nesting levels, c and inC inside it, so the walk meets
// the route at both levels. A second shift would put the first point at (16, 2).
TEST_F(RoutesTest, RouteOfANestedSymbolIsShiftedOnce) {
    VELDifSymbol* c = State({60, 95, 60, 95});
    VELDifSymbol* inC = UseCase({70, 80, 70, 80});
    DockAll();
    ASSERT_EQ(FatherOf(inC), Host(c));
    VELDifRoute* route = Route(inC->AddPort(), c->AddPort());
    MoveContainer(3, -4);
    EXPECT_EQ(route->BeginUpdateCount(), 1);
    EXPECT_EQ(PointsOf(route), Shifted);
}

TEST_F(RoutesTest, RecordsDoNotOutliveTheMove) {
    Route(U1->AddPort(), U2->AddPort());
    Route(U2->AddPort(), O->AddPort());
    Publisher().Unsubscribe(Recorder);  // it would keep the notifications alive
    // Opened after the routes exist, so that only objects created by the move can count as leaked.
    VELLiveObjectScope scope;
    MoveContainer(3, -4);
    EXPECT_EQ(scope.Leaked(), 0);
    Publisher().Subscribe(Recorder);
}

// Fails the nth runtime allocation of an end of move: a record that cannot be made only
// leaves its route as the host made it.
TEST_F(RoutesTest, RecordThatCannotBeAllocatedDropsOnlyItsRoute) {
    VELDifRoute* route = Route(U1->AddPort(), U2->AddPort());
    Publisher().Unsubscribe(Recorder);
    for (const auto mode : {VELAllocator::FailOnce, VELAllocator::FailFromThenOn}) {
        VELForEachFailurePoint(mode, [&](VELFailureInjection& injection) {
            SCOPED_TRACE(testing::Message() << injection);
            // The route is reused over the runs and its counter keeps growing, so the difference
            // is checked.
            const int begins = route->BeginUpdateCount();
            injection.Arm();
            // A zero displacement keeps symbols and route in place, so each run starts from the
            // same layout. The result stays S_OK even when a record is lost.
            EXPECT_EQ(MoveContainer(0, 0), S_OK);
            const bool failed = injection.Disarm();
            // A failure elsewhere than at the route's record leaves the route shifted.
            EXPECT_LE(route->BeginUpdateCount() - begins, 1);
            if (!failed) {
                // With no failed allocation the route is rewritten exactly once, even though its
                // points do not change.
                EXPECT_EQ(route->BeginUpdateCount() - begins, 1);
            }
        });
    }
    Publisher().Subscribe(Recorder);
}

}  // namespace
