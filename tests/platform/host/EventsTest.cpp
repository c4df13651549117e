// The symbol event publisher: its modes, delivery to listeners that disrupt it, the
// notifications' references, and the host's default move listener.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/host/HostEdits.h"
#include "platform/host/SymbolEventPublisher.h"
#include "platform/runtime/Allocator.h"
#include "tests/support/DiagramBuilder.h"
#include "tests/support/LiveObjects.h"

namespace {

using Kind = VELSchSymbolNotif::Kind;
using Recorder_var = VELHandle<VELSchRecordingListener>;

// Publishes symbol notifications through the host's one publisher and checks who receives them, in
// what order, and which references stay behind. A test subscribes recording listeners, hands a new
// notification to Publish, and then reads what the recorders kept or where the symbols ended up.
// The publisher is a singleton shared by the whole process, so it is reset before and after a
// test, and the reference count must be back at zero by then. Reset leaves the host's default move
// listener subscribed, which matters wherever listeners are counted.
class EventsTest : public testing::Test {
protected:
    void SetUp() override { Publisher().Reset(); }
    void TearDown() override {
        Publisher().Reset();
        EXPECT_EQ(Publisher().HeldReferences(), 0);
    }
    static VELSchHostEventPublisher& Publisher() { return VELSchHostEventPublisher::Instance(); }

    // A recording listener, subscribed; the test keeps the one reference.
    static Recorder_var Subscribed() {
        // Adopt takes over the reference the new object starts with, so the handle does not add a
        // second one. The publisher's own hold comes from Subscribe.
        auto recorder = Recorder_var::Adopt(new VELSchRecordingListener);
        Publisher().Subscribe(recorder.GetPointer());
        return recorder;
    }

    // Takes over the caller's reference to the notification, which is why tests can pass a new
    // object straight in. A listener that wants to look at it later must hold its own reference.
    // The ASSERT macros need a void function and leave this helper, not the calling test.
    static void Publish(VELSchSymbolNotif* notification) {
        ASSERT_NE(notification, nullptr);
        VELSchSymbolEventPublisher* publisher = nullptr;
        ASSERT_EQ(VELSchematicEventServices::GetSchSymbolEventPublisher(publisher), S_OK);
        ASSERT_NE(publisher, nullptr);
        publisher->PublishSchSymbolEvent(notification);
        // The service hands out a counted reference; without this release the check in TearDown
        // fails.
        publisher->Release();
        notification->Release();
    }

    // Builds a reset-coloring notification and does not touch the publisher; Publisher().Reset()
    // is the call that does that. The caller owns the result and normally gives it away to
    // Publish.
    static VELSchSymbolNotif* Reset() {
        return new VELSchSymbolResetColoringNotif(VELListValVELBaseUnknown_var());
    }
};

struct ModeCase {
    const char* Name;
    VELSchHostEventPublisher::Mode Mode;
    HRESULT Result;
    // Separate from Result because the two are independent: one mode fails and still hands out a
    // publisher.
    bool GivesPublisher;
};

// Uses WithParamInterface instead of TestWithParam, since the latter brings its own testing::Test
// base beside the one from EventsTest.
class PublisherModeTest : public EventsTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(PublisherModeTest, GivesWhatTheModeSaysAndCountsItsReferences) {
    const ModeCase& c = GetParam();
    VELLiveObjectScope scope;
    Publisher().SetMode(c.Mode);
    VELSchSymbolEventPublisher* publisher = nullptr;
    EXPECT_EQ(VELSchematicEventServices::GetSchSymbolEventPublisher(publisher), c.Result);
    EXPECT_EQ(publisher != nullptr, c.GivesPublisher);
    EXPECT_EQ(Publisher().HeldReferences(), c.GivesPublisher ? 1 : 0);
    // Asks for the pointer and not for the result code: with FailWithPublisher the call returns
    // E_FAIL, yet the reference it gave still has to be returned.
    if (publisher)
        publisher->Release();
    EXPECT_EQ(Publisher().HeldReferences(), 0);
    EXPECT_EQ(scope.Leaked(), 0) << "the publisher is no live runtime object";
}

INSTANTIATE_TEST_SUITE_P(Modes, PublisherModeTest,
                         testing::ValuesIn(std::vector<ModeCase>{
                             {"On", VELSchHostEventPublisher::Mode::On, S_OK, true},
                             {"Null", VELSchHostEventPublisher::Mode::Null, S_OK, false},
                             {"Fail", VELSchHostEventPublisher::Mode::Fail, E_FAIL, false},
                             {"FailWithPublisher",
                              VELSchHostEventPublisher::Mode::FailWithPublisher, E_FAIL, true},
                         }),
                         [](const auto& info) { return std::string(info.param.Name); });

// Two events to two listeners make four entries. A duplicate subscription that was not ignored
// would show up as a third entry per event.
TEST_F(EventsTest, ListenersGetEachEventInSubscriptionOrderAndKeepTheirOwnReference) {
    VELDiagramBuilder b;
    b.View();
    VELDifSymbol* symbol = b.Symbol("VELUseCase", {0, 1, 0, 1});
    std::vector<std::string> order;
    Recorder_var first = Subscribed();
    Recorder_var second = Subscribed();
    Publisher().Subscribe(first.GetPointer());  // ignored: already subscribed
    first->Hook = [&](VELSchSymbolNotif&) { order.push_back("first"); };
    second->Hook = [&](VELSchSymbolNotif&) { order.push_back("second"); };

    VELMathTransformation2D by({2, 3});
    // Publish drops the test's reference here, so the reads through first->At(0) further down
    // depend on the reference the recorder took.
    Publish(new VELSchEndDockingMoveNotif(symbol, &by));
    Publish(Reset());

    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "first", "second"}));
    ASSERT_EQ(first->Kinds(), (std::vector{Kind::EndDockingMove, Kind::ResetColoring}));
    // The downcast is valid because the assertion above has established that entry 0 is an
    // end-of-docking move.
    auto* move = static_cast<VELSchSymbolMoveNotif*>(first->At(0));
    // Converts what the notification returns back to the host's class, so that the comparison is
    // between pointers of one type.
    EXPECT_EQ(VELHandle<VELDifSymbol>(move->GetSymbol()).GetPointer(), symbol);
    EXPECT_EQ(move->GetTranslation().GetTranslation().X, 2);
    EXPECT_EQ(move->GetTranslation().GetTranslation().Y, 3);
    EXPECT_EQ(symbol->Box(), (VELDifBox{0, 1, 0, 1})) << "an end of move moves nothing";
}

// Listeners that change the subscriptions while an event is being delivered. Listeners 0 to 2
// start subscribed, listener 3 does not.
struct DisruptionCase {
    const char* Name;
    int Actor;  // the listener that acts, on its first call
    std::function<void(std::vector<Recorder_var>&)> Act;
    // Indexed by listener, 0 to 3. The second vector is cumulative, so a listener that got both
    // events has 2 there.
    std::vector<int> CountsAfterFirst;
    std::vector<int> CountsAfterSecond;
};

class DisruptionTest : public EventsTest, public testing::WithParamInterface<DisruptionCase> {};

TEST_P(DisruptionTest, DeliveryGoesOnToTheListenersStillSubscribed) {
    const DisruptionCase& c = GetParam();
    // The last one is created without Subscribed(), so it counts nothing unless the case
    // subscribes it.
    std::vector<Recorder_var> listeners{Subscribed(), Subscribed(), Subscribed(),
                                        Recorder_var::Adopt(new VELSchRecordingListener)};
    // Limits the disruption to the first event; the second publish then shows the subscriptions
    // the first one left behind.
    bool acted = false;
    listeners[static_cast<std::size_t>(c.Actor)]->Hook = [&](VELSchSymbolNotif&) {
        if (acted)
            return;
        acted = true;
        c.Act(listeners);
    };
    const auto counts = [&] {
        std::vector<int> result;
        for (const Recorder_var& listener : listeners)
            result.push_back(listener->Count());
        return result;
    };

    Publish(Reset());
    EXPECT_EQ(counts(), c.CountsAfterFirst);
    Publish(Reset());
    EXPECT_EQ(counts(), c.CountsAfterSecond);
    // Some of these are no longer subscribed, and listener 3 was subscribed in just one case, so
    // Unsubscribe must also accept a listener that is not on the list.
    for (const Recorder_var& listener : listeners)
        Publisher().Unsubscribe(listener.GetPointer());
}

// Stands outside the fixture because the case lambdas below cannot reach its protected
// Publisher().
void Unsubscribe(const Recorder_var& listener) {
    VELSchHostEventPublisher::Instance().Unsubscribe(listener.GetPointer());
}

// A removal takes effect within the running delivery, an addition from the next event on. When
// listener 0 removes listener 2, the latter gets neither event: {1, 1, 0, 0}, then {2, 2, 0, 0}.
// When listener 2 removes listener 0, that one has already had the first event and stays at 1. A
// listener added during the first event has 0 after it and 1 after the second.
INSTANTIATE_TEST_SUITE_P(
    Disrupters, DisruptionTest,
    testing::ValuesIn(std::vector<DisruptionCase>{
        {"UnsubscribesItself", 1, [](auto& l) { Unsubscribe(l[1]); }, {1, 1, 1, 0}, {2, 1, 2, 0}},
        {"UnsubscribesALaterOne",
         0,
         [](auto& l) { Unsubscribe(l[2]); },
         {1, 1, 0, 0},
         {2, 2, 0, 0}},
        {"UnsubscribesAnEarlierOne",
         2,
         [](auto& l) { Unsubscribe(l[0]); },
         {1, 1, 1, 0},
         {1, 2, 2, 0}},
        {"SubscribesANewOne",
         0,
         [](auto& l) { VELSchHostEventPublisher::Instance().Subscribe(l[3].GetPointer()); },
         {1, 1, 1, 0},
         {2, 2, 2, 1}},
        {"UnsubscribesEverybody",
         0,
         [](auto&) { VELSchHostEventPublisher::Instance().Reset(); },
         {1, 0, 0, 0},
         {1, 0, 0, 0}},
    }),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EventsTest, AListenerMayPublishAndReleaseTheLastHolderOfAnotherDuringDelivery) {
    Recorder_var publisherOfNested = Subscribed();
    // Kept as a plain pointer, since a handle would hold a reference and the publisher's could
    // then not be the last.
    auto* doomed = new VELSchRecordingListener;
    ASSERT_NE(doomed, nullptr);
    Publisher().Subscribe(doomed);
    doomed->Release();  // only the publisher holds it now
    int nested = 0;
    publisherOfNested->Hook = [&](VELSchSymbolNotif&) {
        // The nested publish calls this hook again; returning here ends the recursion after one
        // level.
        if (nested++ > 0)
            return;
        Publish(Reset());
        Publisher().Unsubscribe(doomed);  // frees it while the outer delivery still lists it
    };
    Publish(Reset());
    // One call from the outer delivery and one from the nested one.
    EXPECT_EQ(publisherOfNested->Count(), 2);
    // The listener has been freed by now, so the pointer serves as an address to look up and must
    // not be dereferenced.
    EXPECT_FALSE(Publisher().IsSubscribed(doomed));
}

TEST_F(EventsTest, AListenerHeldOnlyByThePublisherMayUnsubscribeItselfDuringItsCall) {
    auto* self = new VELSchRecordingListener;
    ASSERT_NE(self, nullptr);
    Publisher().Subscribe(self);
    self->Release();
    int seenAfterLeaving = 0;
    // The hook runs on after its own listener lost its last holder but the delivery's.
    self->Hook = [&, self](VELSchSymbolNotif&) {
        Publisher().Unsubscribe(self);
        // Reads the listener after it left, which works because the running delivery still holds
        // it. The value is 1 because the recorder counts an event before it runs its hook.
        seenAfterLeaving = self->Count();
    };
    Publish(Reset());
    EXPECT_EQ(seenAfterLeaving, 1);
    EXPECT_FALSE(Publisher().IsSubscribed(self));
}

TEST_F(EventsTest, NotificationsHoldTheObjectsTheyName) {
    VELLiveObjectScope scope;
    VELSchSymbolNotif* kept = nullptr;
    {
        VELDiagramBuilder b;
        VELDifSymbol* symbol = b.Stray("VELUseCase", {0, 1, 0, 1});
        // Passes no translation, which must read back as zero further down.
        kept = new VELSchDockingMoveNotif(symbol, nullptr);
        ASSERT_NE(kept, nullptr);
    }
    auto* move = static_cast<VELSchSymbolMoveNotif*>(kept);
    ASSERT_NE(move->GetSymbol(), nullptr) << "the notification keeps its symbol alive";
    EXPECT_EQ(move->GetTranslation().GetTranslation().X, 0) << "no translation: zero";
    // Frees the notification and with it the symbol it kept, so nothing may be left over in the
    // scope.
    kept->Release();
    EXPECT_EQ(scope.Leaked(), 0);
}

TEST_F(EventsTest, DefaultMoveListenerDragsTheSymbolWithItsAttachedSymbols) {
    VELDiagramBuilder b;
    b.View();
    VELDifSymbol* symbol = b.Symbol("VELUseCase", {0, 10, 0, 10});
    VELDifSymbol* label = b.Symbol("VELUseCase", {0, 4, 11, 12});
    symbol->Attach(label);
    VELMathTransformation2D by({1.5, -2});

    Publish(new VELSchDockingMoveNotif(symbol, &by));
    EXPECT_EQ(symbol->Position().X, 1.5);
    EXPECT_EQ(symbol->Position().Y, -2);
    // The attached label follows by the same (1.5, -2): x runs from 0..4 to 1.5..5.5 and y from
    // 11..12 to 9..10.
    EXPECT_EQ(label->Box(), (VELDifBox{1.5, 5.5, 9, 10}));
    EXPECT_EQ(symbol->SetPositionCount(), 1);

    Publisher().Unsubscribe(&VELSchDefaultMoveListener::Instance());
    Publish(new VELSchDockingMoveNotif(symbol, &by));
    EXPECT_EQ(symbol->Position().X, 1.5) << "no host listener, no move";
    Publisher().Reset();
    EXPECT_TRUE(Publisher().IsSubscribed(&VELSchDefaultMoveListener::Instance()));
}

// A container moved in one user edit: the host moves it, then the module asks for the moves of
// its docked symbols. Undoing the edit must bring those back too, or they lie outside their
// container from then on.
TEST_F(EventsTest, DefaultMoveListenerRecordsItsMovesInTheOpenEdit) {
    VELDiagramBuilder b;
    b.View();
    VELDifSymbol* container = b.Symbol("VELUseCaseSystem", {0, 100, 0, 100});
    VELDifSymbol* child = b.Symbol("VELUseCase", {10, 20, 10, 20});
    VELDifSymbol* label = b.Symbol("VELUseCase", {10, 20, 21, 22});
    child->Attach(label);
    VELOmbUndoSession& session = *b.Session();
    VELMathTransformation2D by({50, 5});

    session.BeginEdit();
    // Moves the container alone. The child stays at 10..20 until the docking notification below
    // carries it along.
    ASSERT_EQ(VELHostEdit::Move(container, 50, 5), S_OK);
    Publish(new VELSchDockingMoveNotif(child, &by));
    session.EndEdit();
    // The container's move and the listener's moves must share one step, so a single undo takes
    // them all back.
    ASSERT_EQ(session.UndoStepCount(), 1);
    EXPECT_EQ(child->SetPositionCount(), 1);

    // The second round shows that a replay restores the same boxes again and does not add the
    // offset twice.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(session.Undo(), S_OK);
        EXPECT_EQ(container->Box(), (VELDifBox{0, 100, 0, 100}));
        EXPECT_EQ(child->Box(), (VELDifBox{10, 20, 10, 20}));
        EXPECT_EQ(label->Box(), (VELDifBox{10, 20, 21, 22}));
        EXPECT_EQ(session.Redo(), S_OK);
        EXPECT_EQ(child->Box(), (VELDifBox{60, 70, 15, 25}));
        EXPECT_EQ(label->Box(), (VELDifBox{60, 70, 26, 27}));
    }

    // Adds (50, 5) to the redone box {60, 70, 15, 25}. No edit is open now, so the symbol moves
    // and the history keeps its one step.
    Publish(new VELSchDockingMoveNotif(child, &by));
    EXPECT_EQ(child->Box(), (VELDifBox{110, 120, 20, 30}));
    EXPECT_EQ(session.UndoStepCount(), 1) << "outside an edit a docking move is no step";
    EXPECT_EQ(VELHostEdit::Drag(nullptr, 1, 1), E_INVALIDARG);
}

// The module publishes at every docking and every move: with a few listeners a publish needs
// no storage, so it delivers even when none can be had. With many it needs a copy of the list,
// and without one it delivers nothing rather than part of it.
TEST_F(EventsTest, PublishingToFewListenersNeedsNoStorage) {
    // Eight listeners are the largest number served without storage and nine the smallest that
    // needs it. With 1 there is no recorder, so that round checks the result code alone.
    for (const int listeners : {1, 8, 9}) {
        SCOPED_TRACE(listeners);
        Publisher().Reset();
        std::vector<Recorder_var> recorders;
        for (int i = 1; i < listeners; ++i)  // the default move listener is one
            recorders.push_back(Subscribed());
        // Created before the failure is switched on, so that the publish is what runs without
        // storage.
        VELSchSymbolNotif* notification = Reset();
        VELAllocator::FailStorageAfter(0, VELAllocator::FailFromThenOn);
        // Calls the publisher directly because the Publish helper discards the result code.
        const HRESULT published = Publisher().PublishSchSymbolEvent(notification);
        VELAllocator::ClearFailure();
        notification->Release();
        const bool few = listeners <= 8;
        EXPECT_EQ(published, few ? S_OK : E_OUTOFMEMORY);
        for (const Recorder_var& recorder : recorders)
            EXPECT_EQ(recorder->Count(), few ? 1 : 0);
    }
}

TEST_F(EventsTest, PublishingNullIsRefused) {
    EXPECT_EQ(Publisher().PublishSchSymbolEvent(nullptr), E_INVALIDARG);
}

}  // namespace
