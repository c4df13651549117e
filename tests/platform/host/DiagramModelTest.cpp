// The host's diagram model: geometry, views and their symbol lists, the view of an object,
// ports and routes, ownership and allocation failure.
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

#include "platform/host/DifDocument.h"
#include "platform/host/DifPort.h"
#include "platform/host/Events.h"
#include "tests/support/DiagramBuilder.h"
#include "tests/support/FailureLoop.h"
#include "tests/support/LiveObjects.h"

namespace {

using Symbol_var = VELHandle<VELDifSymbol>;

// GetBoundingBox fills its arguments in the order Min1, Max1, Min2, Max2, which is also how the
// box literals here read: {0, 10, 0, 20} spans 0 to 10 on the first axis and 0 to 20 on the
// second.
VELDifBox BoxOf(VELIDifSymbol* symbol) {
    VELDifBox box;
    symbol->GetBoundingBox(box.Min1, box.Max1, box.Min2, box.Max2);
    return box;
}

VELMathPoint2D PositionOf(VELIDifSymbol* symbol) {
    VELMathPoint2D position;
    symbol->GetPosition(position);
    return position;
}

// One move of a symbol. An empty Position means that none is given at creation, in which case the
// test expects the symbol to start at the low corner of its box, (Min1, Min2).
struct GeometryCase {
    const char* Name;
    VELDifBox Box;
    std::optional<VELMathPoint2D> Position;
    VELMathPoint2D MoveTo;
    VELDifBox ExpectedBox;
};

class SetPositionTest : public testing::TestWithParam<GeometryCase> {};

// Checks the starting position first, because the expected box follows from the difference between
// it and MoveTo. In CentredPosition the symbol goes from (5, 10) to (6, 10), an offset of (1, 0),
// so the box {0, 10, 0, 20} becomes {1, 11, 0, 20}.
TEST_P(SetPositionTest, MovesTheBoxByTheSameOffset) {
    const GeometryCase& c = GetParam();
    VELDiagramBuilder b;
    b.View();
    VELIDifSymbol_var symbol(b.Symbol("VELUseCase", c.Box, {.Position = c.Position}));
    ASSERT_TRUE(symbol);
    const VELMathPoint2D start = PositionOf(symbol.GetPointer());
    const VELMathPoint2D expectedStart =
        c.Position.value_or(VELMathPoint2D{c.Box.Min1, c.Box.Min2});
    EXPECT_EQ(start.X, expectedStart.X);
    EXPECT_EQ(start.Y, expectedStart.Y);

    symbol->SetPosition(c.MoveTo);

    EXPECT_EQ(BoxOf(symbol.GetPointer()), c.ExpectedBox);
    EXPECT_EQ(PositionOf(symbol.GetPointer()).X, c.MoveTo.X);
    EXPECT_EQ(PositionOf(symbol.GetPointer()).Y, c.MoveTo.Y);
}

// The comparisons are exact, so the fractional case uses halves and quarters, which binary
// floating point holds without rounding: (0.5, 0.5) to (0.75, 0.25) is an offset of (0.25, -0.25).
// DegenerateBox shows that a box without extent moves like the others and stays without extent.
INSTANTIATE_TEST_SUITE_P(
    Geometry, SetPositionTest,
    testing::ValuesIn(std::vector<GeometryCase>{
        {"DefaultPositionIsLowCorner", {0, 10, 0, 20}, std::nullopt, {5, -5}, {5, 15, -5, 15}},
        {"CentredPosition", {0, 10, 0, 20}, VELMathPoint2D{5, 10}, {6, 10}, {1, 11, 0, 20}},
        {"SamePlace", {-4, 4, -2, 2}, std::nullopt, {-4, -2}, {-4, 4, -2, 2}},
        {"DegenerateBox", {3, 3, 7, 7}, std::nullopt, {0, 0}, {0, 0, 0, 0}},
        {"FractionalOffset",
         {0, 1, 0, 1},
         VELMathPoint2D{0.5, 0.5},
         {0.75, 0.25},
         {0.25, 1.25, -0.25, 0.75}},
    }),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(SymbolGeometryTest, SetBoxKeepsThePositionAtItsOffsetAndSetGeometryIsExact) {
    VELDiagramBuilder b;
    VELDifSymbol* symbol =
        b.Doc()->CreateSymbol(nullptr, "VELUseCase", {0, 10, 0, 10}, {.Position = {{2, 3}}});
    ASSERT_NE(symbol, nullptr);
    // The position lies (2, 3) from the low corner (0, 0), and that distance is kept from the new
    // low corner (100, 50), giving (102, 53). It is not scaled, although the box grows from 10 to
    // 20 on the first axis.
    symbol->SetBox({100, 120, 50, 60});
    EXPECT_EQ(symbol->Position().X, 102);
    EXPECT_EQ(symbol->Position().Y, 53);
    // SetGeometry takes both values as given, so the position may even lie outside the box, as
    // (-7, -8) does here.
    symbol->SetGeometry({1, 2, 3, 4}, {-7, -8});
    EXPECT_EQ(symbol->Box(), (VELDifBox{1, 2, 3, 4}));
    EXPECT_EQ(symbol->Position().X, -7);
    // The counter follows SetPosition calls; changing the position through SetBox or SetGeometry
    // leaves it at zero.
    EXPECT_EQ(symbol->SetPositionCount(), 0);
}

// Reinsertion at 0, 1, n and n+1 of a view of three symbols, after removing the middle one.
class ListSymbolsTest : public testing::TestWithParam<std::pair<int, std::vector<int>>> {};

// Takes the middle symbol out, puts it back at the place under test and lists the view again.
// Places and list entries count from 1, while expectedOrder holds indexes from 0 into the symbols
// vector, hence the subtraction in the loops.
TEST_P(ListSymbolsTest, GivesEverySymbolInOrderAndReinsertsAtThePlaceAsked) {
    const auto& [place, expectedOrder] = GetParam();
    VELDiagramBuilder b;
    VELDifView* view = b.View();
    std::vector<VELDifSymbol*> symbols{
        b.Symbol("VELUseCaseSystem", {0, 100, 0, 100}),
        b.Symbol("VELUseCase", {10, 20, 10, 20}),
        b.Symbol("VELSMState", {30, 40, 30, 40}),
    };
    // This symbol belongs to no view, so a listing of four entries would mean that the view
    // reports symbols it does not hold.
    b.Stray("VELUseCase", {0, 1, 0, 1});

    VELListValVELBaseUnknown_var listed;
    VELIDifSymbolContainer_var(view)->ListSymbols(listed);
    ASSERT_EQ(listed.Size(), 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(Symbol_var(listed[i]).GetPointer(), symbols[static_cast<std::size_t>(i - 1)]);

    // RemoveSymbol returns the place the symbol had, counted from 1, so 0 is free to mean that the
    // symbol was not in the view, as the second call shows.
    EXPECT_EQ(view->RemoveSymbol(symbols[1]), 2);
    EXPECT_EQ(view->RemoveSymbol(symbols[1]), 0);
    EXPECT_EQ(view->SymbolCount(), 2);
    EXPECT_EQ(view->InsertSymbol(symbols[1], place), S_OK);
    // The refused second insertion must also leave the list alone: the listing below still expects
    // three entries, with no duplicate.
    EXPECT_EQ(view->InsertSymbol(symbols[1], place), E_INVALIDARG) << "already in a view";

    VELListValVELBaseUnknown_var again;
    VELIDifSymbolContainer_var(view)->ListSymbols(again);
    ASSERT_EQ(again.Size(), 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(
            Symbol_var(again[i]).GetPointer(),
            symbols[static_cast<std::size_t>(expectedOrder[static_cast<std::size_t>(i - 1)])]);
}

// With symbol 1 removed the view holds 0 and 2. Place 1 puts it in front, place 2 between them,
// and place 3, one past the two that remain, at the end. Place 0 stands for no particular place
// and appends too.
INSTANTIATE_TEST_SUITE_P(Places, ListSymbolsTest,
                         testing::Values(std::pair{0, std::vector<int>{0, 2, 1}},
                                         std::pair{1, std::vector<int>{1, 0, 2}},
                                         std::pair{2, std::vector<int>{0, 1, 2}},
                                         std::pair{3, std::vector<int>{0, 2, 1}}));

// With no container able to grow, putting a symbol back at its place either succeeds whole or
// changes nothing: no symbol of the view is lost.
TEST(ListSymbolsTest, ReinsertionWithoutStorageLosesNoSymbol) {
    VELDiagramBuilder b;
    VELDifView* view = b.View();
    VELDifSymbol* first = b.Symbol("VELUseCase", {0, 1, 0, 1});
    b.Symbol("VELUseCase", {2, 3, 2, 3});
    b.Symbol("VELUseCase", {4, 5, 4, 5});
    ASSERT_EQ(view->RemoveSymbol(first), 1);
    // Armed only once the view is built and the symbol removed, so that the insertion is the one
    // operation under failure. It is cleared straight afterwards because the listing below needs
    // storage of its own.
    VELAllocator::FailStorageAfter(0, VELAllocator::FailFromThenOn);
    const HRESULT rc = view->InsertSymbol(first, 1);
    VELAllocator::ClearFailure();
    // After a refusal the symbol must be outside the view on both sides: the view counts two
    // symbols and the symbol names no view. A mismatch between the two would be a half-done
    // insertion.
    if (rc == E_OUTOFMEMORY) {
        EXPECT_EQ(view->SymbolCount(), 2);
        EXPECT_EQ(first->GetView(), nullptr);
        return;
    }
    ASSERT_EQ(rc, S_OK);
    VELListValVELBaseUnknown_var listed;
    VELIDifSymbolContainer_var(view)->ListSymbols(listed);
    ASSERT_EQ(listed.Size(), 3);
    EXPECT_EQ(Symbol_var(listed[1]).GetPointer(), first);
}

// The view tells what moved the generation on since a given one: each change of a symbol in
// order, with the place a symbol left or took in the view's list, until the document no longer
// keeps them all.
TEST(GeometryChangesTest, ViewGivesTheChangesSinceAGenerationInOrder) {
    using Kind = VELIDifGeometryChanges::Kind;
    VELDiagramBuilder b;
    VELDifView* view = b.View();
    VELDifSymbol* a = b.Symbol("VELUseCase", {0, 1, 0, 1});
    VELDifSymbol* c = b.Symbol("VELUseCase", {2, 3, 2, 3});
    b.Symbol("VELUseCase", {4, 5, 4, 5});
    // Taken after the symbols are created, so their own entries into the view do not appear among
    // the changes asked for.
    const std::uint64_t since = b.Doc()->GeometryGeneration();
    a->SetBox({0, 2, 0, 2});
    ASSERT_EQ(view->RemoveSymbol(c), 2);
    ASSERT_EQ(view->InsertSymbol(c, 2), S_OK);
    ASSERT_EQ(view->RemoveSymbol(a), 1);
    // Without a place the symbol is appended. The view holds two symbols at that moment, so it
    // takes place 3 although it left place 1.
    ASSERT_EQ(view->InsertSymbol(a), S_OK);

    const VELIDifGeometryChanges_var changes(view);
    ASSERT_TRUE(changes);
    std::vector<VELIDifGeometryChanges::Change> got;
    ASSERT_EQ(changes->GetChangesSince(since, got), S_OK);
    // Both the expected and the reported symbols are reduced to GetImpl(0) before they are
    // compared, so the test compares object identity and not the interface pointer through which
    // each was reached.
    const VELBaseUnknown* const ha = VELBaseUnknown_var(static_cast<VELIDifSymbol*>(a))->GetImpl(0);
    const VELBaseUnknown* const hc = VELBaseUnknown_var(static_cast<VELIDifSymbol*>(c))->GetImpl(0);
    // A Geometry change carries place 0, since the symbol stays where it is in the list. For the
    // other kinds the place is the one held at the time of that change, not the one the symbol has
    // at the end.
    const std::vector<std::tuple<Kind, const VELBaseUnknown*, int>> expected{
        {Kind::Geometry, ha, 0},
        {Kind::LeftView, hc, 2},
        {Kind::EnteredView, hc, 2},
        {Kind::LeftView, ha, 1},
        {Kind::EnteredView, ha, 3}};
    std::vector<std::tuple<Kind, const VELBaseUnknown*, int>> actual;
    for (const VELIDifGeometryChanges::Change& change : got)
        actual.emplace_back(change.What, change.Symbol->GetImpl(0), change.Place);
    EXPECT_EQ(actual, expected);

    // These 64 moves come on top of the five changes above, making 69 since the generation noted.
    // The test needs that to be more than the document keeps, while the last 64 must still be
    // available.
    for (int i = 0; i < 64; ++i)
        a->Translate(1, 0);
    // S_FALSE means the history no longer reaches back that far. The vector still held the five
    // changes of the earlier call, so finding it empty shows that a caller cannot mistake old or
    // partial entries for an answer.
    EXPECT_EQ(changes->GetChangesSince(since, got), S_FALSE);
    EXPECT_TRUE(got.empty());
    // Each Translate moves the generation on by exactly one, so going back 64 generations gives
    // exactly the 64 moves.
    EXPECT_EQ(changes->GetChangesSince(b.Doc()->GeometryGeneration() - 64, got), S_OK);
    EXPECT_EQ(got.size(), 64u);
}

TEST(ListSymbolsTest, AppendsToWhatTheListHeld) {
    VELDiagramBuilder b;
    VELDifView* view = b.View();
    b.Symbol("VELUseCase", {0, 1, 0, 1});
    VELListValVELBaseUnknown_var listed;
    // The view itself serves as the entry already present; a ListSymbols that cleared its argument
    // would leave a size of 1 instead of 2.
    listed.Append(VELBaseUnknown_var(static_cast<VELIDifView*>(view)));
    VELIDifSymbolContainer_var(view)->ListSymbols(listed);
    EXPECT_EQ(listed.Size(), 2);
}

// The objects are made by a function because they must belong to the builder of the running test,
// which does not exist yet when the parameters are listed.
struct ViewCase {
    const char* Name;
    // Gives the object to look up, and the view expected (null: none).
    std::function<std::pair<VELBaseUnknown_var, VELDifView*>(VELDiagramBuilder&)> Make;
};

class GetDifViewFromFeatureTest : public testing::TestWithParam<ViewCase> {};

// Having no view is an ordinary answer and not an error: the call then returns S_FALSE and leaves
// the handle empty. The result is cast back to the host class so that it can be compared with the
// pointer the builder gave.
TEST_P(GetDifViewFromFeatureTest, GivesTheViewTheObjectLiesIn) {
    VELDiagramBuilder b;
    auto [object, expected] = GetParam().Make(b);
    VELIDifView_var view;
    const HRESULT rc = VELSchDifModelServices::GetDifViewFromFeature(object, view);
    EXPECT_EQ(rc, expected ? S_OK : S_FALSE);
    EXPECT_EQ(VELHandle<VELDifView>(view).GetPointer(), expected);
}

// The parameter type selects the VELIDifSymbol base of a host symbol, as the explicit static_cast
// does for views, ports and routes in the cases below.
VELBaseUnknown_var AsBase(VELIDifSymbol* symbol) {
    return VELBaseUnknown_var(symbol);
}

INSTANTIATE_TEST_SUITE_P(
    Objects, GetDifViewFromFeatureTest,
    testing::ValuesIn(std::vector<ViewCase>{
        {"SymbolInView",
         [](VELDiagramBuilder& b) {
             VELDifView* view = b.View("ZULMemUseCaseDiagram");
             return std::pair{AsBase(b.Symbol("VELUseCase", {0, 1, 0, 1})), view};
         }},
        {"SymbolInSecondView",
         [](VELDiagramBuilder& b) {
             // The first view is there to be the wrong answer: the builder puts a symbol into the
             // view made last, and the lookup must not simply give the first view of the document.
             b.View();
             VELDifView* second = b.View("ZULMemStateMachineDiagram");
             return std::pair{AsBase(b.Symbol("VELSMState", {0, 1, 0, 1})), second};
         }},
        {"ViewItself",
         [](VELDiagramBuilder& b) {
             VELDifView* view = b.View("ZULMemActivityDiagram");
             return std::pair{VELBaseUnknown_var(static_cast<VELIDifView*>(view)), view};
         }},
        {"StraySymbol",
         [](VELDiagramBuilder& b) {
             b.View();
             return std::pair{AsBase(b.Stray("VELUseCase", {0, 1, 0, 1})),
                              static_cast<VELDifView*>(nullptr)};
         }},
        {"DeletedSymbol",
         [](VELDiagramBuilder& b) {
             VELDifView* view = b.View();
             VELDifSymbol* symbol = b.Symbol("VELUseCase", {0, 1, 0, 1});
             // Removal takes the symbol out of the view but does not destroy it, so it can still
             // be looked up and must no longer lead to its former view.
             view->RemoveSymbol(symbol);
             return std::pair{AsBase(symbol), static_cast<VELDifView*>(nullptr)};
         }},
        {"PortOfSymbol",
         [](VELDiagramBuilder& b) {
             VELDifView* view = b.View();
             // The port is not an entry of the view; the view expected is that of the symbol it
             // sits on.
             VELDifPort* port = b.Port(b.Symbol("VELUseCase", {0, 1, 0, 1}));
             return std::pair{VELBaseUnknown_var(static_cast<VELIDifPort*>(port)), view};
         }},
        {"Route",
         [](VELDiagramBuilder& b) {
             VELDifView* view = b.View();
             // Neither end is connected, so the view cannot be found through a port or symbol and
             // must come from the route itself.
             VELDifRoute* route = b.Route(nullptr, nullptr);
             return std::pair{VELBaseUnknown_var(static_cast<VELIDifRoute*>(route)), view};
         }},
        {"NullObject",
         [](VELDiagramBuilder&) {
             return std::pair{VELBaseUnknown_var(), static_cast<VELDifView*>(nullptr)};
         }},
        {"Document",
         [](VELDiagramBuilder& b) {
             // The document has a view here, yet it contains that view and does not lie in it, so
             // none is expected.
             b.View();
             return std::pair{VELBaseUnknown_var(b.Doc()), static_cast<VELDifView*>(nullptr)};
         }},
    }),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(RouteTest, ExtremitiesAndPortsKnowWhatTheyConnect) {
    VELDiagramBuilder b;
    b.View();
    VELDifSymbol* a = b.Symbol("VELUseCase", {0, 10, 0, 10});
    VELDifSymbol* c = b.Symbol("VELUseCase", {20, 30, 0, 10});
    VELDifPort* pa = b.Port(a);
    VELDifPort* pc = b.Port(c);
    VELDifRoute* ac = b.Route(pa, pc, {{10, 5}, {20, 5}});
    // A route may start on another route instead of a port. This one touches neither port, so it
    // must not show up among the routes of pa.
    VELDifRoute* branch = b.Route(ac, nullptr, {{15, 5}, {15, 20}});
    VELDifRoute* back = b.Route(pc, pa);
    // Connected to pa but without a start extremity object. The port still has to report it, which
    // shows that the connection is known apart from the extremity.
    VELDifRoute* bare = b.Route(pa, nullptr, {}, {.HasStartExtremity = false});
    ASSERT_TRUE(ac && branch && back && bare);

    VELListValVELBaseUnknown_var ports = VELIDifSymbol_var(a)->GetPorts();
    ASSERT_EQ(ports.Size(), 1);
    VELListValVELBaseUnknown_var routes;
    // A foreign entry put in first shifts the routes to places 2 to 4. They follow in creation
    // order, and back counts as well although it ends at pa instead of starting there.
    routes.Append(VELBaseUnknown_var(b.Doc()));
    VELIDifPort_var(ports[1])->GetConnectedRoutes(routes);
    ASSERT_EQ(routes.Size(), 4) << "appended after what the list held";
    EXPECT_EQ(VELHandle<VELDifRoute>(routes[2]).GetPointer(), ac);
    EXPECT_EQ(VELHandle<VELDifRoute>(routes[3]).GetPointer(), back);
    EXPECT_EQ(VELHandle<VELDifRoute>(routes[4]).GetPointer(), bare);

    VELIDifRoute_var route(ac);
    EXPECT_EQ(VELHandle<VELDifPort>(route->GetStartExtremity()->GetConnectedElement()).GetPointer(),
              pa);
    EXPECT_EQ(VELHandle<VELDifPort>(route->GetEndExtremity()->GetConnectedElement()).GetPointer(),
              pc);
    VELIDifRoute_var onRoute(branch);
    EXPECT_TRUE(onRoute->GetStartExtremity()->GetConnectedElement().IsSameObject(route));
    EXPECT_FALSE(onRoute->GetEndExtremity()->GetConnectedElement()) << "hangs free";
    EXPECT_FALSE(VELIDifRoute_var(bare)->GetStartExtremity());
    EXPECT_TRUE(VELIDifRoute_var(bare)->GetEndExtremity());
}

// A port or view of another document must not be linked into this one, whichever argument it comes
// in by. The count at the end shows that the refused symbol was not left behind in the document's
// list.
TEST(RouteTest, ObjectsOfAnotherDocumentAreRefused) {
    VELDiagramBuilder one;
    VELDiagramBuilder other;
    VELDifView* otherView = other.View();
    VELDifPort* otherPort = other.Port(other.Symbol("VELUseCase", {0, 1, 0, 1}));
    one.View();
    EXPECT_EQ(one.Doc()->CreateRoute(nullptr, otherPort, nullptr), nullptr);
    EXPECT_EQ(one.Doc()->CreateRoute(otherView, nullptr, nullptr), nullptr);
    EXPECT_EQ(one.Doc()->CreateSymbol(otherView, "VELUseCase", {0, 1, 0, 1}), nullptr);
    EXPECT_EQ(one.Doc()->AllSymbols().Size(), 0);
}

// One GetPoint call on a route of three points. Failing lists the identifiers made unreadable, and
// Point is looked at only when Expected is S_OK.
struct PointCase {
    const char* Name;
    std::vector<double> Ids;  // empty: 1 to n
    std::vector<int> Failing;
    int Asked;
    HRESULT Expected;
    VELMathPoint2D Point;
};

class RoutePointTest : public testing::TestWithParam<PointCase> {};

// Reads the identifiers back before asking for a point, to show that they are stored with their
// fractions. Truncation happens only when GetPoint matches them against the integer asked for.
TEST_P(RoutePointTest, GetPointAnswersAsTheIdentifiersSay) {
    const PointCase& c = GetParam();
    VELDiagramBuilder b;
    b.View();
    VELDifRoute* route = b.Route(nullptr, nullptr, {{1, 1}, {2, 2}, {3, 3}});
    ASSERT_NE(route, nullptr);
    if (!c.Ids.empty()) {
        ASSERT_EQ(route->SetPointIds(c.Ids), S_OK);
    }
    for (int id : c.Failing)
        route->FailGetPoint(id);

    VELIDifRouteDescription_var description(route);
    VELRawColldouble ids(0);
    description->GetPointIds(ids);
    ASSERT_EQ(ids.Size(), 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(ids[i], c.Ids.empty() ? i : c.Ids[static_cast<std::size_t>(i - 1)]);

    // Values that no point of the route has, so that a failing call which wrote to its output
    // arguments would be noticed.
    double x = -100;
    double y = -100;
    EXPECT_EQ(description->GetPoint(c.Asked, x, y), c.Expected);
    EXPECT_EQ(x, c.Expected == S_OK ? c.Point.X : -100);
    EXPECT_EQ(y, c.Expected == S_OK ? c.Point.Y : -100);
}

// Identifiers are truncated toward zero to find a point: 20.5 answers to 20 and -3.5 to -3, not
// -4. Where several truncate alike the first wins, so 7 finds the point of 7.2 and not that of
// 7.9. An unknown identifier gives E_INVALIDARG, a known but unreadable one E_FAIL.
INSTANTIATE_TEST_SUITE_P(
    Points, RoutePointTest,
    testing::ValuesIn(std::vector<PointCase>{
        {"First", {}, {}, 1, S_OK, {1, 1}},
        {"Last", {}, {}, 3, S_OK, {3, 3}},
        {"BeyondLast", {}, {}, 4, E_INVALIDARG, {}},
        {"Zero", {}, {}, 0, E_INVALIDARG, {}},
        {"Unreadable", {}, {2}, 2, E_FAIL, {}},
        {"UnreadableOtherPoint", {}, {2}, 3, S_OK, {3, 3}},
        {"FractionalIdTruncates", {10.75, 20.5, -3.5}, {}, 20, S_OK, {2, 2}},
        {"NegativeIdTruncatesTowardZero", {10.75, 20.5, -3.5}, {}, -3, S_OK, {3, 3}},
        {"FirstOfEqualTruncations", {7.2, 7.9, 8}, {}, 7, S_OK, {1, 1}},
    }),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(RoutePointTest, SetPointRewritesKnownPointsAndCountsCalls) {
    VELDiagramBuilder b;
    VELDifRoute* route = b.Route(nullptr, nullptr, {{1, 1}, {2, 2}});
    route->FailGetPoint(1);
    VELIDifRouteDescription_var description(route);
    description->BeginUpdate();
    EXPECT_EQ(description->SetPoint(1, 5, 6), S_OK) << "an unreadable point is still writable";
    EXPECT_EQ(description->SetPoint(9, 5, 6), E_INVALIDARG);
    // Read from the route directly, since GetPoint has been made to fail for this point.
    EXPECT_EQ(route->Points()[0].X, 5);
    EXPECT_EQ(route->Points()[0].Y, 6);
    EXPECT_EQ(route->BeginUpdateCount(), 1);
    // The refused call for identifier 9 is counted too: the counter tells how often SetPoint was
    // called, not how many points changed.
    EXPECT_EQ(route->SetPointCount(), 2);
    // There must be one identifier for each point; a single one for two points is refused.
    EXPECT_EQ(route->SetPointIds({1}), E_INVALIDARG);

    int flags = 0;
    VELISchManageEvent_var(route)->ManageUpdate(flags, 0);
    EXPECT_EQ(route->ManageUpdateCount(), 1);
    EXPECT_EQ(route->ManageUpdateCalls()[0], (std::pair{0, 0}));
}

// The module rewrites route points during a container move; inside the user's edit they are
// part of that edit's undo step, outside of one they record nothing.
TEST(RoutePointTest, RewritesInsideAnOpenEditAreUndoneAndRedone) {
    VELDiagramBuilder b;
    VELDifRoute* route = b.Route(nullptr, nullptr, {{1, 1}, {2, 2}});
    VELIDifRouteDescription_var description(route);
    VELOmbUndoSession& session = b.Doc()->GetUndoSession();
    // Made outside an edit, this change takes effect without an undo step. It becomes the state to
    // return to: the undo below gives X = 3 for the first point, not the original 1.
    description->SetPoint(1, 3, 3);
    EXPECT_EQ(session.UndoStepCount(), 0);

    // Both rewrites fall between BeginEdit and EndEdit and so form one step. A single Undo must
    // take back both points, and a single Redo must bring both back.
    session.BeginEdit();
    description->SetPoint(1, 10, 11);
    description->SetPoint(2, 20, 21);
    session.EndEdit();
    ASSERT_EQ(session.UndoStepCount(), 1);
    session.Undo();
    EXPECT_EQ(route->Points()[0].X, 3);
    EXPECT_EQ(route->Points()[1].Y, 2);
    session.Redo();
    EXPECT_EQ(route->Points()[0].Y, 11);
    EXPECT_EQ(route->Points()[1].X, 20);
}

TEST(OwnershipTest, EveryObjectAnswersItsDocumentAndNothingOutlivesIt) {
    // Declared before anything is created, so that it covers the builder's objects as well as the
    // handles kept beyond them.
    VELLiveObjectScope scope;
    VELDifSymbol* survivor = nullptr;
    Symbol_var kept;
    VELHandle<VELDifPort> keptPort;
    VELHandle<VELDifRoute> keptRoute;
    {
        VELDiagramBuilder b;
        VELDifView* view = b.View();
        VELDifSymbol* outer = b.SchSymbol(
            {0, 100, 0, 100}, {.KindA = true, .Has2DComponent = true, .HasPLMComponent = true});
        VELDifSymbol* inner = b.Symbol("VELUseCase", {10, 20, 10, 20});
        // The two attachments form a cycle, as do the routes below. If such links kept their
        // targets alive, the objects would hold each other for good and the leak count at the end
        // would not be zero.
        inner->Attach(outer);
        outer->Attach(inner);
        VELDifRoute* a = b.Route(b.Port(outer), b.Port(inner));
        VELDifRoute* c = b.Route(a, nullptr);
        ASSERT_EQ(b.Route(c, a) != nullptr, true) << "routes connected both ways";

        const VELDifDocument* doc = b.Doc();
        for (VELBaseUnknown_var object :
             {VELBaseUnknown_var(static_cast<VELIDifView*>(view)),
              VELBaseUnknown_var(static_cast<VELIDifSymbol*>(outer)),
              VELBaseUnknown_var(static_cast<VELIDifRoute*>(a)),
              VELBaseUnknown_var(static_cast<VELIDifPort*>(outer->AddPort()))}) {
            VELISpecObject_var spec(object);
            ASSERT_TRUE(spec);
            EXPECT_EQ(VELHandle<VELDifDocument>(spec->GetOwnerContainer()).GetPointer(), doc);
        }
        // A plain pointer next to the handle, used afterwards only to compare addresses. It keeps
        // nothing alive; the three handles do.
        survivor = inner;
        kept = Symbol_var(inner);
        keptPort = VELHandle<VELDifPort>(static_cast<VELIDifPort*>(outer->AddPort()));
        keptRoute = VELHandle<VELDifRoute>(static_cast<VELIDifRoute*>(a));
    }
    ASSERT_EQ(kept.GetPointer(), survivor);
    // The kept objects outlive their document, so each link back to it, to a view or to a symbol
    // has to read as null instead of pointing at something destroyed.
    EXPECT_FALSE(VELISpecObject_var(kept)->GetOwnerContainer());
    EXPECT_EQ(kept->GetView(), nullptr);
    EXPECT_EQ(keptPort->GetSymbol(), nullptr) << "its symbol died with the document";
    EXPECT_FALSE(keptPort->GetOwnerContainer());
    EXPECT_FALSE(keptRoute->GetOwnerContainer());
    EXPECT_EQ(keptRoute->GetView(), nullptr);
    keptPort = nullptr;
    keptRoute = nullptr;
    VELIDifView_var view;
    EXPECT_EQ(VELSchDifModelServices::GetDifViewFromFeature(VELBaseUnknown_var(kept), view),
              S_FALSE);
    VELListValVELBaseUnknown_var attached;
    kept->GetAttachedSymbols(attached);
    EXPECT_EQ(attached.Size(), 0) << "the attached symbol died with the document";
    // The last handle must go before the count is taken, as the symbol it holds would otherwise be
    // reported as leaked.
    kept = nullptr;
    EXPECT_EQ(scope.Leaked(), 0);
}

TEST(ConcreteCastTest, ListEntriesCastBackToTheHostClasses) {
    VELDiagramBuilder b;
    VELDifView* view = b.View();
    VELDifSymbol* symbol = b.Symbol("VELUseCase", {0, 1, 0, 1});
    VELListValVELBaseUnknown_var listed;
    VELIDifSymbolContainer_var(view)->ListSymbols(listed);
    EXPECT_EQ(Symbol_var(listed[1]).GetPointer(), symbol);
    // Casting an entry to a host class or interface it does not have gives an empty handle, so a
    // cast can serve as a type test.
    EXPECT_FALSE(VELHandle<VELDifRoute>(listed[1]));
    EXPECT_FALSE(VELIDifView_var(listed[1]));
    // A view made without a type name gets this one, both as its name and as its late type. A
    // symbol's late type is the string it was created with.
    EXPECT_STREQ(view->GetViewName(), "ZULMemDIFView");
    EXPECT_STREQ(view->GetLateType(), "ZULMemDIFView");
    EXPECT_STREQ(symbol->GetLateType(), "VELUseCase");
}

TEST(DragTest, MovesTheSymbolAndEachDistinctAttachedSymbolOnce) {
    VELDiagramBuilder b;
    b.View();
    VELDifSymbol* moved = b.Symbol("VELUseCase", {0, 10, 0, 10});
    VELDifSymbol* label = b.Symbol("VELUseCase", {0, 5, 10, 12});
    VELDifSymbol* other = b.Symbol("VELUseCase", {50, 60, 50, 60});
    moved->Attach(label);
    // Attaching the same symbol twice, and a symbol to itself, are the two ways one symbol could
    // be moved more than once in a single drag.
    moved->Attach(label);
    moved->Attach(moved);
    label->Attach(other);  // one level only
    {
        VELDiagramBuilder gone;
        VELDifSymbol* dead = gone.Stray("VELUseCase", {0, 1, 0, 1});
        // The attached symbol is destroyed with its document at the end of this block, so the drag
        // meets an attachment whose target is gone and must pass over it.
        moved->Attach(dead);
    }

    EXPECT_EQ(VELDifDragSymbol(moved, 3, -4), S_OK);
    EXPECT_EQ(moved->Box(), (VELDifBox{3, 13, -4, 6}));
    // The offset (3, -4) applied once turns {0, 5, 10, 12} into {3, 8, 6, 8}. Applied for both
    // attachments it would give {6, 11, 2, 4}.
    EXPECT_EQ(label->Box(), (VELDifBox{3, 8, 6, 8}));
    EXPECT_EQ(other->Box(), (VELDifBox{50, 60, 50, 60}));
    EXPECT_EQ(moved->SetPositionCount(), 1);
    EXPECT_EQ(label->SetPositionCount(), 1);
    EXPECT_EQ(VELDifDragSymbol(nullptr, 1, 1), E_INVALIDARG);
}

// Allocation failure at every step of building a small diagram: each creation gives null or
// an object, never a crash, and nothing is left alive.
TEST(AllocationFailureTest, BuildingADiagramFailsCleanlyAtEveryAllocation) {
    // Both modes matter. A single failure lets later creations succeed, giving diagrams with one
    // part absent, while lasting failure also denies memory to whatever the code tries next.
    for (const auto mode : {VELAllocator::FailOnce, VELAllocator::FailFromThenOn}) {
        const int points = VELForEachFailurePoint(mode, [](VELFailureInjection& injection) {
            SCOPED_TRACE(testing::Message() << injection);
            injection.Arm();
            {
                VELDiagramBuilder b;
                VELDifView* view = b.View();
                VELDifSymbol* s =
                    b.SchSymbol({0, 10, 0, 10}, {.Has2DComponent = true, .HasPLMComponent = true});
                VELDifPort* port = b.Port(s);
                VELDifRoute* route = b.Route(port, nullptr, {{0, 0}});
                // Each object may be absent in a given run, so only those that exist are checked.
                // One that does exist must be complete: a symbol asked for with a PLM component
                // has it.
                if (b.Doc() && view && s) {
                    EXPECT_EQ(view->SymbolCount(), 1);
                    ASSERT_NE(s->GetPLMComponent(), nullptr);
                }
                if (route) {
                    EXPECT_TRUE(VELIDifRoute_var(route)->GetStartExtremity());
                }
                // The port has to be tested as well, because a route can be made without one and
                // would then be connected to nothing.
                if (port && route) {
                    VELListValVELBaseUnknown_var routes;
                    VELIDifPort_var(port)->GetConnectedRoutes(routes);
                    EXPECT_EQ(routes.Size(), 1);
                }
            }
            injection.Disarm();
        });
        // Guards against a run that ends after very few points and would pass without having
        // failed much of anything.
        EXPECT_GT(points, 9) << "every object of the diagram was allocated after a failure";
    }
}

// The document's lists failing to grow at every point of building the same diagram: a creation
// that cannot be listed gives null (its object was freed with the reference the list never
// took), and what was made lies where it was asked to.
TEST(AllocationFailureTest, BuildingADiagramFailsCleanlyAtEveryStorageAllocation) {
    for (const auto mode : {VELAllocator::FailOnce, VELAllocator::FailFromThenOn}) {
        // There is no end condition here because the number of storage allocations is not known
        // beforehand. The loop stops at the first point that lies beyond the last of them, where a
        // whole run passes without an injected failure.
        for (std::uint64_t point = 0;; ++point) {
            SCOPED_TRACE(testing::Message() << VELFailureModeName(mode) << " at " << point);
            const VELLiveObjectScope scope;
            const std::uint64_t injected = VELAllocator::InjectedFailures();
            VELAllocator::FailStorageAfter(point, mode);
            {
                VELDiagramBuilder b;
                VELDifView* view = b.View();
                VELDifSymbol* s = b.Symbol("VELUseCase", {0, 10, 0, 10});
                VELDifPort* port = b.Port(s);
                VELDifRoute* route = b.Route(port, nullptr, {{0, 0}});
                // Cleared before the checks, so that only the building runs under failure; the
                // checks and the teardown have storage again.
                VELAllocator::ClearFailure();
                if (view && s) {
                    EXPECT_EQ(s->GetView(), view);
                    // Places count from 1 and the view holds no other symbol. Together with
                    // GetView this shows that symbol and view agree about each other.
                    EXPECT_EQ(view->PositionOf(s), 1);
                }
                if (route) {
                    EXPECT_EQ(route->GetDocument(), b.Doc());
                }
            }
            EXPECT_EQ(scope.Leaked(), 0);
            // The counter is compared with its value from before this run. No change means that
            // the failure was never reached, so higher points would only repeat the same
            // successful run.
            if (VELAllocator::InjectedFailures() == injected)
                break;
            // Stops the test with an error if failures keep being injected without end.
            ASSERT_LT(point, VELFailureLoopBound);
        }
    }
}

}  // namespace
