// The start of a move, one drag step, and the container's end of move carrying its docked
// tree along.
#include <algorithm>

#include "DockingFixture.h"
#include "platform/runtime/Allocator.h"
#include "tests/support/FailureLoop.h"

namespace {

// Checks three ways of moving docked symbols: BeginMove then EndMove with a flag, which finds the
// displacement from the position saved at the start; EndMove with an explicit displacement, called
// here without BeginMove; and Move on a single containee. Boxes are given as {min X, max X, min Y,
// max Y}. Tests that dock first usually clear the recorder before the step under test, so that
// docking notifications do not mix with those of the move. SetPositionCount is compared besides
// the position, because it shows whether a symbol was repositioned more than once.
class MoveTest : public DockingFixture {
public:
    static VELMathPoint2D PositionOf(VELDifSymbol* symbol) { return symbol->Position(); }
    static void ExpectAt(VELDifSymbol* symbol, double x, double y) {
        EXPECT_EQ(symbol->Position().X, x);
        EXPECT_EQ(symbol->Position().Y, y);
    }
};

TEST_F(MoveTest, NestedDockedTreeMovesByTheDisplacementEachSymbolOnce) {
    VELDifSymbol* s = System({5, 105, 5, 105});
    VELDifSymbol* c = State({10, 60, 10, 60});
    VELDifSymbol* u1 = UseCase({20, 30, 20, 30});
    VELDifSymbol* u2 = UseCase({70, 80, 70, 80});
    DockAll();
    VELISchSymbolDockingContainer_var k = Container(s);
    EXPECT_EQ(k->BeginMove(), S_OK);
    // The container goes from (5, 5) to (8, 1), so EndMove has to find a displacement of (3, -4).
    // BeginMove must run before this line, since it saves the starting point.
    s->SetPosition({8, 1});  // the host drags the container
    Recorder->Clear();

    EXPECT_EQ(k->EndMove(VELFalse), S_OK);

    // Depth first by container: s's child containers, its other children, then one level down.
    EXPECT_EQ(MovedSymbols(), (std::vector{Host(c), Host(u2), Host(u1)}));
    // The displacement is added once at each depth, not once per level crossed: u1 lies two levels
    // down and still goes from (20, 20) to (23, 16).
    ExpectAt(c, 13, 6);
    ExpectAt(u1, 23, 16);
    ExpectAt(u2, 73, 66);
    for (VELDifSymbol* moved : {c, u1, u2})
        EXPECT_EQ(moved->SetPositionCount(), 1);
    // The cast is unchecked, so it relies on the recorder holding move notifications only. That
    // holds because it was cleared after docking and EndMove ran without the update flag.
    for (int i = 0; i < Recorder->Count(); ++i) {
        const auto& t = static_cast<VELSchSymbolMoveNotif*>(Recorder->At(i))->GetTranslation();
        EXPECT_EQ(t.GetTranslation().X, 3.0);
        EXPECT_EQ(t.GetTranslation().Y, -4.0);
    }
    EXPECT_EQ(FatherOf(u1), Host(c)) << "links stay as they were without the update flag";
}

struct AttachedCase {
    const char* Name;
    // Whether the attached container comes after the one it is attached to (smaller area first).
    bool AttachedComesLater;
};

class AttachedContainerTest : public MoveTest, public testing::WithParamInterface<AttachedCase> {};

// A container's end of move leaves out a child that is attached to an earlier entry of its list,
// because the host already carries it along. With AttachedLater, a has area 100 and b 10000, so b
// follows a and is left out. With AttachedEarlier, a has area 40000 and b 100, so b has already
// been passed when a is reached and it keeps its own notification.
TEST_P(AttachedContainerTest, ThinningSkipsOnlyLaterEntries) {
    VELDifSymbol* s = System({0, 1000, 0, 1000});
    VELDifSymbol* a =
        GetParam().AttachedComesLater ? State({10, 20, 10, 20}) : State({100, 300, 100, 300});
    VELDifSymbol* b =
        GetParam().AttachedComesLater ? State({100, 200, 100, 200}) : State({400, 410, 400, 410});
    VELDifSymbol* inB = UseCase(GetParam().AttachedComesLater ? VELDifBox{110, 120, 110, 120}
                                                              : VELDifBox{402, 404, 402, 404});
    DockAll();
    a->Attach(b);
    Recorder->Clear();

    // This overload is given the displacement, so no BeginMove is needed and s itself stays where
    // it is.
    EXPECT_EQ(Container(s)->EndMove(1.0f, 2.0f), S_OK);

    const std::vector<VELBaseUnknown*> moved = MovedSymbols();
    // The presence of b in the notifications is the only outcome that depends on the order; the
    // checks that follow hold for both parameters.
    const bool bMovedByContainer = std::find(moved.begin(), moved.end(), Host(b)) != moved.end();
    EXPECT_EQ(bMovedByContainer, !GetParam().AttachedComesLater);
    // b's own children are moved through b's end of move either way.
    EXPECT_EQ(std::count(moved.begin(), moved.end(), Host(inB)), 1);
    // Notified on its own or not, b is repositioned once in the end of move.
    EXPECT_EQ(b->SetPositionCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, AttachedContainerTest,
                         testing::Values(AttachedCase{"AttachedLater", true},
                                         AttachedCase{"AttachedEarlier", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The same rule for children that are not containers, with both orders and a self-attachment in
// one list. All boxes have equal size, so area does not separate them.
TEST_F(MoveTest, AttachedContaineeThinningBothOrders) {
    VELDifSymbol* s = System({0, 1000, 0, 1000});
    VELDifSymbol* first = UseCase({10, 20, 10, 20});
    VELDifSymbol* second = UseCase({30, 40, 30, 40});
    VELDifSymbol* third = UseCase({50, 60, 50, 60});
    VELDifSymbol* self = UseCase({70, 80, 70, 80});
    DockAll();
    first->Attach(second);  // later entry: the host moves it along with first
    third->Attach(first);   // earlier entry: kept and notified, but repositioned once
    self->Attach(self);     // itself: kept
    Recorder->Clear();

    Container(s)->EndMove(1.0f, 1.0f);

    // Only second is missing, as it follows first, to which it is attached. Leaving out an entry
    // attached to itself would lose its move, so self must appear.
    EXPECT_EQ(MovedSymbols(), (std::vector{Host(first), Host(third), Host(self)}));
    EXPECT_EQ(first->SetPositionCount(), 1);
    EXPECT_EQ(second->SetPositionCount(), 1);
    EXPECT_EQ(third->SetPositionCount(), 1);
    EXPECT_EQ(self->SetPositionCount(), 1);
}

// The start is saved as 16777216 and the container ends at 16777220, so the children move by 4
// although the host dragged it by 3. A start kept in double precision would give 3 and fail the
// last check.
TEST_F(MoveTest, SavedPositionIsSinglePrecision) {
    const double x = 16777217.0;  // 2^24 + 1 has no float; it is saved as 2^24
    VELDifSymbol* s = System({x, x + 100, 0, 100});
    VELDifSymbol* u = UseCase({x + 10, x + 20, 10, 20});
    DockAll();
    Container(s)->BeginMove();
    s->Translate(3, 0);
    Container(s)->EndMove(VELFalse);
    EXPECT_EQ(u->Position().X, x + 10 + 4);
}

class NoPublisherMoveTest : public MoveTest,
                            public testing::WithParamInterface<VELSchHostEventPublisher::Mode> {};

// When no usable publisher is obtained, no host listener can carry out the move, so Move has to
// reposition the symbol itself and still return S_OK.
TEST_P(NoPublisherMoveTest, MovesThroughTheDiagramModel) {
    VELDifSymbol* u = UseCase({10, 20, 20, 30});
    ASSERT_EQ(u->Position().X, 10);
    ASSERT_EQ(u->Position().Y, 20);
    VELISchSymbolDockingContainee_var e = Containee(u);
    Publisher().SetMode(GetParam());
    EXPECT_EQ(e->Move(1.5f, -2.0f), S_OK);
    // Each mode must leave the reference count balanced, including the one that reports failure
    // and yet hands out a publisher.
    EXPECT_EQ(Publisher().HeldReferences(), 0);
    Publisher().SetMode(VELSchHostEventPublisher::Mode::On);
    ExpectAt(u, 11.5, 18);
    EXPECT_EQ(u->SetPositionCount(), 1);
    EXPECT_TRUE(Kinds().empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, NoPublisherMoveTest,
                         testing::Values(VELSchHostEventPublisher::Mode::Null,
                                         VELSchHostEventPublisher::Mode::Fail,
                                         VELSchHostEventPublisher::Mode::FailWithPublisher));

// A zero displacement is not short-circuited: the notification is published with a translation of
// (0, 0).
TEST_F(MoveTest, ZeroMoveStillPublishes) {
    VELDifSymbol* u = UseCase({10, 20, 20, 30});
    EXPECT_EQ(Containee(u)->Move(0.0f, 0.0f), S_OK);
    ASSERT_EQ(Kinds(), std::vector{Kind::DockingMove});
    const auto& t = static_cast<VELSchSymbolMoveNotif*>(Recorder->At(0))->GetTranslation();
    EXPECT_EQ(t.GetTranslation().X, 0.0);
    EXPECT_EQ(t.GetTranslation().Y, 0.0);
}

// Fails the nth runtime allocation of one drag step: the step is never lost, whether the host
// moves the symbol on the notification or the module moves it itself.
TEST_F(MoveTest, MoveWhoseNotificationCannotBeAllocatedStillMoves) {
    VELDifSymbol* u = UseCase({10, 20, 20, 30});
    VELISchSymbolDockingContainee_var e = Containee(u);
    for (const auto mode : {VELAllocator::FailOnce, VELAllocator::FailFromThenOn}) {
        VELForEachFailurePoint(mode, [&](VELFailureInjection& injection) {
            SCOPED_TRACE(testing::Message() << injection);
            Recorder->Clear();
            // The same symbol is reused for every failure point and moves on each run, so the
            // count and position are read afresh and the checks are relative to them.
            const int calls = u->SetPositionCount();
            const VELMathPoint2D before = u->Position();
            injection.Arm();
            EXPECT_EQ(e->Move(1.5f, -2.0f), S_OK);
            // Disarming comes before the checks so that they run without injected failures. The
            // result tells whether an allocation really failed in this run.
            const bool failed = injection.Disarm();
            EXPECT_EQ(u->SetPositionCount(), calls + 1);
            EXPECT_EQ(u->Position().X, before.X + 1.5);
            EXPECT_EQ(u->Position().Y, before.Y - 2.0);
            EXPECT_EQ(Publisher().HeldReferences(), 0);
            // With no notification recorded, the position checked above can only come from the
            // module's own move.
            if (failed) {
                EXPECT_TRUE(Kinds().empty());
            }
            Recorder->Clear();
        });
    }
}

class UpdateFlagTest : public MoveTest, public testing::WithParamInterface<bool> {};

// The child's move is published first and the update of the children is bracketed after it, so the
// update sees positions that are already final. Without the flag the move stands alone.
TEST_P(UpdateFlagTest, UpdateRunsLastOnlyWhenAsked) {
    VELDifSymbol* s = System({0, 100, 0, 100});
    UseCase({10, 20, 10, 20});
    DockAll();
    VELISchSymbolDockingContainer_var k = Container(s);
    k->BeginMove();
    s->Translate(3, -4);
    Recorder->Clear();
    EXPECT_EQ(k->EndMove(GetParam() ? VELTrue : VELFalse), S_OK);
    std::vector<Kind> expected{Kind::DockingMove};
    if (GetParam()) {
        expected.push_back(Kind::BeginDockingUpdateChildren);
        expected.push_back(Kind::EndDockingUpdateChildren);
    }
    EXPECT_EQ(Kinds(), expected);
}

INSTANTIATE_TEST_SUITE_P(Flag, UpdateFlagTest, testing::Bool());

// The rebuild happens inside EndMove, against the box s has after the drag, {50, 150, 0, 100}.
// That picks up v at 120 and keeps u at 60, which is inside both the old and the new box. The
// displacement of 50 is then applied to both, giving 170 and 110. The saved start must survive the
// invalidation for this to work.
TEST_F(MoveTest, StaleContainerRebuildsAtItsNewPlaceBeforeMeasuring) {
    VELDifSymbol* s = System({0, 100, 0, 100});
    VELDifSymbol* u = UseCase({60, 70, 10, 20});
    DockAll();
    VELISchSymbolDockingContainer_var k = Container(s);
    k->BeginMove();
    s->Translate(50, 0);
    VELDifSymbol* v = UseCase({120, 130, 10, 20});  // inside only at the new place
    k->InvalidDockingData();
    Recorder->Clear();
    k->EndMove(VELFalse);
    EXPECT_EQ(FatherOf(v), Host(s));
    EXPECT_EQ(v->Position().X, 170);
    EXPECT_EQ(u->Position().X, 110);
}

// Nothing moved between BeginMove and EndMove, yet both children are still notified.
TEST_F(MoveTest, ZeroDisplacementStillMovesEveryChild) {
    VELDifSymbol* s = System({0, 100, 0, 100});
    UseCase({10, 20, 10, 20});
    UseCase({30, 40, 10, 20});
    DockAll();
    VELISchSymbolDockingContainer_var k = Container(s);
    k->BeginMove();
    Recorder->Clear();
    k->EndMove(VELFalse);
    EXPECT_EQ(CountOf(Kind::DockingMove), 2);
}

// Having no children is a success, not S_FALSE, for both forms of EndMove.
TEST_F(MoveTest, ContainerWithoutChildrenPublishesNothing) {
    VELDifSymbol* s = System({0, 100, 0, 100});
    VELISchSymbolDockingContainer_var k = Container(s);
    EXPECT_EQ(k->BeginMove(), S_OK);
    EXPECT_EQ(k->EndMove(VELFalse), S_OK);
    EXPECT_EQ(k->EndMove(1.0f, 1.0f), S_OK);
    EXPECT_TRUE(Kinds().empty());
}

// A view can offer the container interface without being a symbol, so it has no position to save
// or change. BeginMove and both EndMove forms answer S_FALSE, whereas Move answers E_FAIL. Even
// VELTrue starts no update here.
TEST_F(MoveTest, ContainerThatIsNoSymbolDoesNotMove) {
    VELDifView* odd = Doc->CreateView("VELUseCaseSystem");
    VELISchSymbolDockingContainer_var k = Container(odd);
    EXPECT_EQ(k->BeginMove(), S_FALSE);
    EXPECT_EQ(k->EndMove(VELTrue), S_FALSE);
    EXPECT_EQ(k->EndMove(1.0f, 1.0f), S_FALSE);
    EXPECT_EQ(k->Move(1.0f, 1.0f), E_FAIL);
    EXPECT_TRUE(Kinds().empty());
}

}  // namespace
